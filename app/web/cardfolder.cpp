#include "cardfolder.h"

#include "fileservices.h"
#include "filestore.h"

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

// clang-format off
EM_ASYNC_JS(int, WebFolderExists, (const char *name), {
    try {
        await Module.vantrelCard.getDirectoryHandle(UTF8ToString(name));
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

bool LooksLikeCard()
{
    return FileExists(DeviceConfigurationFileName) || FileExists(SavedSelectionsFileName) ||
           WebFolderExists("DCIM") != 0;
}

void EnterCardFolder()
{
    for (;;) {
        if (WebChooseFolder() == 0 || LooksLikeCard() || WebUseAnyway() != 0)
            return;
    }
}
