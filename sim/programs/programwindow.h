#pragma once
// The window of a stand-in program started for the user: the program's name, the company it has
// open and who works in it.

#include <QtWidgets/QWidget>

#include <string>

namespace qx::sim {

struct ProgramWindowContents {
    std::string program;  // "Kelvex QX"
    std::string company;  // the company's name from its database
    std::string database;
    std::string server;
    std::string user;
};

class CProgramWindow : public QWidget {
public:
    explicit CProgramWindow(const ProgramWindowContents& contents, QWidget* parent = nullptr);
};

} // namespace qx::sim
