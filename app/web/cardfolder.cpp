#include "cardfolder.h"

#include "fileservices.h"
#include "filestore.h"

#include <emscripten/emscripten.h>

// clang-format off
EM_JS(int, WebFolderAccess, (), { return Module.vantrelFolderAccess() ? 1 : 0; });
// clang-format on

// clang-format off
EM_JS(void, WebShowNoFolderAccess, (), {
    document.getElementById("CardFolder").hidden = true;
    document.getElementById("NoFolderAccess").hidden = false;
});
// clang-format on

// Shows the folder question and waits until a folder is given.
// clang-format off
EM_ASYNC_JS(void, WebChooseFolder, (), { await Module.vantrelChooseFolder(); });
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
    if (WebFolderAccess() == 0) {
        WebShowNoFolderAccess();
        return;
    }
    for (;;) {
        WebChooseFolder();
        if (LooksLikeCard() || WebUseAnyway() != 0)
            return;
    }
}
