// A program the main program starts beside itself: its window names it and shows how it was
// started, so that a user sees the command reached it.

#include <QtCore/QDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral(QX_OUTSIDE_TITLE));
    auto* layout = new QVBoxLayout(&window);
    QStringList arguments = QApplication::arguments().mid(1);
    layout->addWidget(new QLabel(QStringLiteral("Parametry: %1").arg(arguments.isEmpty() ? QStringLiteral("brak") : arguments.join(u' '))));
    layout->addWidget(new QLabel(QStringLiteral("Folder roboczy: %1").arg(QDir::currentPath())));
    window.show();
    return app.exec();
}
