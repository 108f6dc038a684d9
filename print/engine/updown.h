#pragma once
// The up-down control of the print dialogs: two arrow buttons that step the integer in the edit
// created just before it (its buddy), within a range.

#include <QtWidgets/QWidget>

namespace qx::print {

inline constexpr const char* kUpDownClass = "msctls_updown32";

class UpDown : public QWidget {
public:
    explicit UpDown(QWidget* parent);
    void SetRange(int lower, int upper);
    // Steps the buddy's number by `delta`, kept in the range.
    void Step(int delta);

private:
    QWidget* Buddy() const;
    int m_lower = 0;
    int m_upper = 100;
};

// Registers the class with the window framework once (a class already there stays).
void RegisterUpDownClass();

} // namespace qx::print
