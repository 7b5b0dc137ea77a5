#include "errorbox.h"

#include "errors.h"
#include "tapplication.h"

#include <utility>

namespace {

ErrorBoxPresenter &Presenter()
{
    static ErrorBoxPresenter presenter;
    return presenter;
}

} // namespace

std::string ApplicationTitle(std::string_view programPath)
{
    const std::size_t folderEnd = programPath.find_last_of("/\\");
    const std::string_view name = folderEnd == std::string_view::npos ? programPath : programPath.substr(folderEnd + 1);
    std::string title(name.substr(0, name.find('.')));
    // Only ASCII letters change case; the bytes of other characters stay.
    for (std::size_t i = 1; i < title.size(); ++i)
        if (title[i] >= 'A' && title[i] <= 'Z')
            title[i] = static_cast<char>(title[i] - 'A' + 'a');
    return title;
}

void ShowErrorBox(const std::string &message)
{
    const std::string title = ApplicationTitle(TApplication::ExeName());
    const std::string text = ErrorBoxText(message);
    if (Presenter()) {
        Presenter()(title, text);
        return;
    }
    TApplication::ErrorBox(title, text);
}

void SetErrorBoxPresenter(ErrorBoxPresenter presenter)
{
    Presenter() = std::move(presenter);
}

void ShowCurrentException()
{
    try {
        throw;
    } catch (const EAbort &) {
        // The silent abort leaves the handler without a word.
    } catch (const Exception &e) {
        ShowErrorBox(e.Message());
    } catch (...) {
        ShowErrorBox(std::string());
    }
}
