#pragma once
// The frame lines of a kind of table row, shown as a schematic cell: six lines, solid where on and
// dotted where off. A click near a line the owner allows toggles it. The frames dialog "Ramki"
// edits one value with the control and nine buttons.

#include "platform/ui/dialog.h"
#include "print/grid/mirrel_export.h"

#include <QtWidgets/QFrame>

namespace qx::print {

// The line (a frame bit) nearest to a point of a control of that size; 0 for none.
MIRREL_EXPORT int FrameLineAt(int x, int y, int width, int height);

class MIRREL_EXPORT CVelFrameLinesCtrl : public QFrame {
public:
    explicit CVelFrameLinesCtrl(QWidget* parent = nullptr);

    int value = 0x55;
    int allowed = 0x55; // 0: read-only
    int shown = 0x77;

    void Toggle(int bits);
    void SetAll() { Set(value | allowed); }
    void SetOuter() { Set(allowed & 0x55); }
    void SetNone() { Set(0); }
    void Set(int frame);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Quick clicks each toggle a line.
    void mouseDoubleClickEvent(QMouseEvent* event) override { mousePressEvent(event); }
};

class MIRREL_EXPORT CVelRpPrintGridRamkiDlg : public ui::Dialog {
public:
    enum : int {
        idLines = 6801, idRight = 6798, idMiddleVertical = 6797, idLeft = 6796, idTop = 6800, idMiddleHorizontal = 6794,
        idBottom = 6795, idAll = 6803, idOuter = 6799, idNone = 6802, idHelp = 57670,
    };
    CVelRpPrintGridRamkiDlg(int value, int allowed, int shown, QWidget* parent = nullptr);
    CVelFrameLinesCtrl* Lines() const;

    int m_nValue;
    int m_nAllowed;
    int m_nShown;

protected:
    bool onInitDialog() override;
    void onOK() override;
};

// Registers the window class "VelFrameLines" that dialog templates name for the control.
MIRREL_EXPORT void RegisterFrameLinesClass();

} // namespace qx::print
