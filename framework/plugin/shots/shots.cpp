// Screenshots of the plug-in framework's windows in both looks of the control library: the split
// service view with a list of orders above (or beside) the details of the current one.

#include "controls/shots/shotkit.h"
#include "framework/plugin/service/splitview.h"
#include "platform/ui/window.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>

using namespace qx::flg;

namespace {

class OrdersSplitView : public CFlgSplitView {
public:
    explicit OrdersSplitView(bool vertical) : CFlgSplitView(nullptr, nullptr, nullptr) { m_bVertical = vertical; }

    QWidget* CreateFirstPane() override
    {
        auto* list = new QListWidget(this);
        for (const char* order : {"Zlecenie 1/2026 — Biuro Rachunkowe „Żuraw” Sp. z o.o.",
                                  "Zlecenie 2/2026 — Zakład Ślusarski Łukasz Gęś",
                                  "Zlecenie 3/2026 — Piekarnia Źródełko", "Zlecenie 4/2026 — Hurtownia Ćma"})
            list->addItem(QString::fromUtf8(order));
        list->setCurrentRow(1);
        return list;
    }
    QWidget* CreateSecondPane() override
    {
        auto* details = new QLabel(QString::fromUtf8("Klient: Łukasz Gęś\nKwota: 1 234,50 zł\nPozycje: 2\n"
                                                     "Uwagi: w środę"),
                                   this);
        details->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        details->setMargin(6);
        return details;
    }
};

} // namespace

int main(int argc, char** argv)
{
    qx::controls::shots::ShotSession session(argc, argv);
    if (!session.ready()) return 2;
    for (const int look : {0, 1}) {
        for (const bool vertical : {false, true}) {
            QWidget frame;
            frame.resize(620, 420);
            qx::ui::setVisualStyle(&frame, look);
            auto* view = new OrdersSplitView(vertical);
            if (!view->CreateView(&frame)) return 1;
            view->setGeometry(frame.rect());
            view->show();
            session.shoot(frame, QString("splitview_%1_look%2.png").arg(vertical ? "vertical" : "horizontal").arg(look));
        }
    }
    return session.status();
}
