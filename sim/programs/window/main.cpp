// A stand-in sibling program started for the user: opens the company it is given and shows its
// window. The passwords come on the standard input (program user's, then SQL), one a line.

#include "platform/ado/recordset.h"
#include "sim/admin/admin.h"
#include "sim/programs/programs.h"
#include "sim/programs/programwindow.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

#include <iostream>
#include <map>

int main(int argc, char** argv)
{
    // Comes before the arguments are read, because QApplication takes out of argc and argv the
    // options it handles itself.
    QApplication application(argc, argv);
    std::map<std::string, std::string> options;
    bool windowsAuth = false;
    // Options come as a name followed by its value, except --windows-auth, which stands alone. A
    // last name with no value after it is ignored.
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--windows-auth")
            windowsAuth = true;
        else if (i + 1 < argc)
            options[name] = argv[++i];
    }
    // Both lines are read in this fixed order, also under Windows authentication; a missing line
    // leaves its password empty.
    std::string programPassword, sqlPassword;
    std::getline(std::cin, programPassword);
    std::getline(std::cin, sqlPassword);

    // A missing or non-numeric code becomes 0, and a code without a program ends with status 2.
    const auto* kind = qx::sim::programKind(std::atol(options["--program"].c_str()));
    if (!kind) {
        std::cerr << "Nieznany kod programu.\n";
        return 2;
    }
    qx::sim::ProgramWindowContents contents{kind->name, "", options["--database"], options["--server"],
                                            options["--user"]};
    try {
        const auto connection = qx::sim::logOn({options["--server"], options["--sql-login"], sqlPassword, windowsAuth},
                                               options["--database"]);
        const auto row = connection->execute("SELECT fi_Nazwa FROM pd_Firma LIMIT 1");
        // A company without a row in the table is shown under its database name.
        contents.company = row->eof() ? options["--database"] : row->fields()[0L].value().toText();
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, QString::fromUtf8(kind->name), QString::fromUtf8(e.what()));
        // The window is never made when the company cannot be opened.
        return 1;
    }
    qx::sim::CProgramWindow window(contents);
    window.show();
    return application.exec();
}
