#pragma once

// What a control needs of the window it is on: the window, its dots per
// inch, the fonts and the background brush at that density, and the other
// controls by name (a radio button finds its group box). The form owns one
// and hands it to each control it makes; the controls know nothing else of
// the form. <windows.h> stays out of this header: its macros would rename
// the window's members.

#include "design.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

struct HWND__;
using HWND = HWND__ *;
struct HBRUSH__;
using HBRUSH = HBRUSH__ *;
struct HFONT__;
using HFONT = HFONT__ *;

class TWinControl;

class ControlParent
{
public:
    explicit ControlParent(const Design::Form &design);
    ControlParent(const ControlParent &) = delete;
    ControlParent &operator=(const ControlParent &) = delete;
    ~ControlParent();

    // The window the controls are children of, and its dots per inch; on a
    // change every control must be scaled again (TWinControl::ScaleTo).
    void SetWindow(HWND window, int dpi);
    [[nodiscard]] HWND Window() const { return window_; }
    [[nodiscard]] int Dpi() const { return dpi_; }

    // A length at 96 dots per inch, in pixels at the window's.
    [[nodiscard]] int Scale(int length) const;
    // The form's face (or the nearest the system has) at characterHeight
    // pixels at 96 dots per inch; 0 is the form's own height.
    [[nodiscard]] HFONT FontOf(int characterHeight);
    // The window's colour.
    [[nodiscard]] HBRUSH Brush() const { return brush_; }

    // A control, by the name of its entry and its window.
    struct Child
    {
        TWinControl *control;
        std::string_view name;
        HWND handle;
    };
    // The identifier among the window's children that the next control
    // registered gets; the control is made with it.
    [[nodiscard]] int NextId() const;
    void Register(const Child &child);
    [[nodiscard]] TWinControl *Named(std::string_view name) const;
    // The design's entry of that name, made or not.
    [[nodiscard]] const Design::Control &DesignNamed(std::string_view name) const;
    [[nodiscard]] TWinControl *WithHandle(HWND handle) const;
    [[nodiscard]] const std::vector<Child> &Children() const { return children_; }

private:
    const Design::Form &design_;
    HBRUSH brush_;
    std::wstring face_;
    HWND window_ = nullptr;
    int dpi_ = 96;
    std::map<int, HFONT> fonts_;   // by height in pixels
    std::map<int, HFONT> retired_; // of the density before
    std::vector<Child> children_;
};
