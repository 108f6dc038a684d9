/*
 * Lays out the read-only window that shows which program runs, on which company and database, and
 * who works in it. The constructor builds it once from the contents it is given and keeps no link
 * to them, so a later change of company would need a new window.
 */
#include "sim/programs/programwindow.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace qx::sim {

CProgramWindow::CProgramWindow(const ProgramWindowContents& contents, QWidget* parent) : QWidget(parent)
{
    // Takes the strings as UTF-8, so Polish letters come through whole.
    const auto text = [](const std::string& value) { return QString::fromStdString(value); };
    setWindowTitle(text(contents.program + " – " + contents.company));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(text(contents.program));
    QFont large = heading->font();
    large.setPointSizeF(large.pointSizeF() * 1.5);
    large.setBold(true);
    heading->setFont(large);
    layout->addWidget(heading);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Firma:"), new QLabel(text(contents.company)));
    form->addRow(QStringLiteral("Baza danych:"), new QLabel(text(contents.database)));
    form->addRow(QStringLiteral("Serwer:"), new QLabel(text(contents.server)));
    form->addRow(QStringLiteral("Użytkownik:"), new QLabel(text(contents.user)));
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox;
    auto* close = buttons->addButton(QStringLiteral("Zamknij"), QDialogButtonBox::RejectRole);
    // The role only places the button in the box; closing the window comes from this connection.
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(buttons);
    setMinimumWidth(360);
}

} // namespace qx::sim
