#pragma once

#include "controls.h"
#include "design.h"
#include "ui.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The form of ui.h on the page: a <div id=Form1> at the page's top left
// (a page cannot place the browser's window), its client area the design's
// outer size less a Windows frame, in the window's colour; the page scrolls
// when the browser's window is smaller. The caption is the document's title.
class TForm : public TObject
{
public:
    // Made hidden; TApplication::Run shows it.
    explicit TForm(const Design::Form &design);
    ~TForm() override;
    TForm(const TForm &) = delete;
    TForm &operator=(const TForm &) = delete;

    [[nodiscard]] std::string Caption() const { return caption_; }
    void SetCaption(std::string_view caption);
    // The window gives way to what became of the files (page.js); the
    // running handler goes on to its end, then TApplication::Run returns.
    void Close();
    [[nodiscard]] bool Closed() const { return closed_; }

    template <typename Control> Control *Add(const Design::Control &design)
    {
        auto control = std::make_unique<Control>(design.parent.empty() ? design_.name : design.parent, design);
        Control *made = control.get();
        components_.push_back(std::move(control));
        return made;
    }

    // Besides ui.h's: the keyboard order (tabindex) and the labels that name
    // the controls for screen readers (aria-labelledby).
    void Loaded();

    // Shows the window and gives the first tab stop the focus.
    void Show();

private:
    const Design::Form &design_;
    std::string name_; // the element's id
    std::string caption_;
    std::vector<std::unique_ptr<TObject>> components_;
    bool closed_ = false;
};
