#include "cardfolder.h"

#include "folder.h"

#include <emscripten/emscripten.h>

// Shows the folder question and waits until a folder is given (1) or, where
// the card is only read, the user skips it (0).
// clang-format off
EM_ASYNC_JS(int, WebChooseFolder, (), { return (await Module.vantrelChooseFolder()) ? 1 : 0; });
// clang-format on

// 1 when the user goes on with a folder that does not look like a card.
// clang-format off
EM_ASYNC_JS(int, WebUseAnyway, (), { return (await Module.vantrelUseAnyway()) ? 1 : 0; });
// clang-format on

void EnterCardFolder()
{
    for (;;) {
        if (WebChooseFolder() == 0 || LooksLikeCard(Folder(".")) || WebUseAnyway() != 0)
            return;
    }
}
