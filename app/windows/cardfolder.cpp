/*
 * Settles which folder the program works in, with the process's current directory as the state its
 * steps share. EnterCardFolder drives the rest: it tests the current directory, lets FindCardDrive
 * propose a starting point, then loops over the folder dialog. Each choice is entered first and
 * judged afterwards, because StartedOnCard looks only at ".". UseAnyway has the last word on a
 * folder that fails that test.
 */
#include "cardfolder.h"

#include "errorbox.h"
#include "errors.h"
#include "folder.h"
#include "folderdialog.h"
#include "systemerror.h"
#include "text.h"
#include "translation.h"
#include "widetext.h"

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <iterator>

namespace {

// The folder above folder; "" above a drive's root, where "This PC" is.
std::wstring ParentOf(std::wstring folder)
{
    // Trailing backslashes go first, or the cut would find them instead of the parent: "E:\DCIM\"
    // gives "E:\", while "E:\" shrinks to "E:", has no backslash left and gives "".
    while (folder.size() > 1 && folder.back() == L'\\')
        folder.pop_back();
    const std::size_t cut = folder.find_last_of(L'\\');
    if (cut == std::wstring::npos)
        return {};
    return folder.substr(0, cut + 1);
}

// COM for this thread while the dialog is open.
class ComApartment
{
public:
    ComApartment() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
    ~ComApartment()
    {
        // S_FALSE, for COM already initialised on this thread, also counts as success and needs
        // its own CoUninitialize; a failed call must not be balanced.
        if (SUCCEEDED(result_))
            CoUninitialize();
    }
    ComApartment(const ComApartment &) = delete;
    ComApartment &operator=(const ComApartment &) = delete;

private:
    HRESULT result_;
};

} // namespace

bool StartedOnCard()
{
    return LooksLikeCard(Folder("."));
}

bool UseAnyway(const std::wstring &folder)
{
    // Clear of the system's button numbers, so Escape's IDCANCEL can't equal UseIt and comes out
    // as false.
    enum : int { UseIt = 100, ChooseAnother };
    const std::wstring title = Widen(Tr(NotACardTitle));
    const std::wstring text = folder + L"\n\n" + Widen(Tr(NotACardText));
    // With their first letters for keys, as the buttons of a dialog have.
    const std::wstring useIt = L"&" + Widen(Tr(UseAnywayAnswer));
    const std::wstring another = L"&" + Widen(Tr(ChooseAnotherAnswer));
    // The buttons only point into these strings, which must live until TaskDialogIndirect returns.
    const TASKDIALOG_BUTTON buttons[] = {{UseIt, useIt.c_str()}, {ChooseAnother, another.c_str()}};
    TASKDIALOGCONFIG question{};
    question.cbSize = sizeof question;
    question.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION; // Escape: choose another
    question.pszWindowTitle = title.c_str();
    question.pszMainIcon = TD_WARNING_ICON;
    question.pszMainInstruction = title.c_str();
    question.pszContent = text.c_str();
    question.cButtons = static_cast<UINT>(std::size(buttons));
    question.pButtons = buttons;
    question.nDefaultButton = ChooseAnother; // Enter is the safe answer
    int pressed = 0;
    const HRESULT result = TaskDialogIndirect(&question, &pressed, nullptr, nullptr);
    if (FAILED(result))
        // TRANSLATORS: the question whether to use a folder that does not look like the card; {reason} is Windows'
        // words.
        throw Exception(Format(Tr("Cannot show the question: {reason}"),
                               {{"reason", SystemErrorText(static_cast<unsigned long>(result))}}));
    return pressed == UseIt;
}

std::wstring FindCardDrive()
{
    DWORD previousMode = 0;
    SetThreadErrorMode(SEM_FAILCRITICALERRORS, &previousMode);
    std::wstring card;
    int cards = 0;
    const DWORD drives = GetLogicalDrives();
    for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) {
        const std::wstring root{letter, L':', L'\\'};
        // Bit 0 is A:, so E: is bit 4. The cheap tests come first, so only removable drives are
        // searched.
        if ((drives & (1UL << (letter - L'A'))) != 0 && GetDriveTypeW(root.c_str()) == DRIVE_REMOVABLE &&
            LooksLikeCard(Folder(Utf8(root)))) {
            card = root;
            ++cards;
        }
    }
    SetThreadErrorMode(previousMode, nullptr);
    return cards == 1 ? card : std::wstring();
}

bool EnterCardFolder()
{
    if (StartedOnCard())
        return true;
    const ComApartment com;
    std::wstring start = FindCardDrive();
    for (;;) {
        const std::optional<std::wstring> folder = AskForFolder(Widen(Tr("Choose the camera card's folder")), start);
        if (!folder)
            return false;
        if (!SetCurrentDirectoryW(folder->c_str())) {
            // Read at once, before the calls that build the message can overwrite it.
            const DWORD error = GetLastError();
            ShowErrorBox(Format(Tr("Cannot open the folder {folder}: {reason}.\nChoose another folder."),
                                {{"folder", Utf8(*folder)}, {"reason", SystemErrorText(error)}}));
            start = ParentOf(*folder);
            continue;
        }
        // After a refusal the dialog opens again with start unchanged.
        if (StartedOnCard() || UseAnyway(*folder))
            return true;
    }
}
