#include "plugins/clients/bulk/wizard.h"

#include "plugins/clients/bulk/clientfilter.h"
#include "plugins/clients/bulk/operationlog.h"
#include "plugins/clients/bulk/outsidecalls.h"

#include "controls/dialogs/flgdialog.h"
#include "controls/dialogs/helpplugin.h"
#include "controls/grid/choicecnt.h"
#include "controls/views/listboxes.h"
#include "framework/plugin/service/flgutil.h"
#include "interfaces/officeconnection.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/recordset.h"
#include "platform/base/format.h"
#include "print/engine/printerdevices.h"
#include "plugins/clients/common/fillers.h"
#include "plugins/clients/common/helpers.h"
#include "plugins/clients/common/tables.h"
#include "plugins/clients/common/textcolumn.h"
#include "platform/ui/updown.h"
#include "platform/ui/message.h"
#include "platform/ui/window.h"

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWizardPage>

#include <filesystem>
#include <span>
#include <utility>

namespace qx::entara {

using com::Variant;

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }
std::string ss(const QString& text) { return text.toStdString(); }

long itemData(const QComboBox* combo) { return combo->currentIndex() < 0 ? 0 : combo->currentData().toInt(); }

void selectData(QComboBox* combo, long value)
{
    const int at = combo->findData(static_cast<int>(value));
    combo->setCurrentIndex(at);
}

void fillYears(QComboBox* combo, long around)
{
    combo->clear();
    for (long year = around - 4; year <= around + 4; ++year)
        combo->addItem(QString::number(year), static_cast<int>(year));
    selectData(combo, around);
}

void fillMonths(QComboBox* combo, long month)
{
    combo->clear();
    for (long m = 1; m <= 12; ++m)
        combo->addItem(qs(MonthName(m)), static_cast<int>(m));
    selectData(combo, month);
}

// A folder typed or chosen with "...": a label, the folder's edit and the button, in one row.
class FolderChoice {
public:
    FolderChoice(QWidget* page, const char* label, const char* caption)
        : m_row(new QHBoxLayout), m_label(new QLabel(QString::fromUtf8(label))), m_edit(new QLineEdit),
          m_browse(new QPushButton("..."))
    {
        m_row->addWidget(m_label);
        m_row->addWidget(m_edit, 1);
        m_row->addWidget(m_browse);
        QObject::connect(m_browse, &QPushButton::clicked, page, [page, edit = m_edit, caption] {
            const QString chosen = QFileDialog::getExistingDirectory(page, QString::fromUtf8(caption), edit->text());
            if (!chosen.isEmpty())
                edit->setText(chosen);
        });
    }

    QHBoxLayout* Row() const { return m_row; }
    std::string Folder() const { return ss(m_edit->text()); }
    void SetFolder(const std::string& folder) { m_edit->setText(qs(folder)); }
    void SetEnabled(bool enabled)
    {
        for (QWidget* control : {static_cast<QWidget*>(m_label), static_cast<QWidget*>(m_edit),
                                 static_cast<QWidget*>(m_browse)})
            control->setEnabled(enabled);
    }

private:
    QHBoxLayout* m_row;
    QLabel* m_label;
    QLineEdit* m_edit;
    QPushButton* m_browse;
};

// Pictures of the host's skin, by the kind of operation.
constexpr UINT kPictureTaxes = 10005;
constexpr UINT kPictureZus = 10006;
constexpr UINT kPicturePrintouts = 10007;
constexpr UINT kPictureParameters = 10008;

UINT kindPicture(long kind)
{
    switch (kind) {
    case okTaxes: return kPictureTaxes;
    case okZus: return kPictureZus;
    case okLedger: return kPicturePrintouts;
    case okParameters:
    case okPersonnel: return kPictureParameters;
    default: return 0;
    }
}

// The base of the pages: a description over the page's own controls, the engine, and Next that
// stores and checks, showing the first error.
class CAkcjaPage : public QWizardPage {
public:
    // `picture`: the skin's picture shown beside the heading; 0 none.
    CAkcjaPage(CAkcjaWizard& wizard, const char* title, const char* description, UINT picture) : m_wizard(wizard)
    {
        setTitle(QString::fromUtf8(title));
        m_layout = new QVBoxLayout(this);
        auto* header = new QHBoxLayout;
        header->addWidget(m_picture = new QLabel, 0, Qt::AlignTop);
        m_picture->setObjectName("picture");
        if (const auto skin = Engine().m_spInstance.tryAs<IFlgSkin>(); skin && picture != 0) {
            QPixmap shown;
            if (SUCCEEDED(skin->GetBitmap(picture, -1, &shown)))
                m_picture->setPixmap(shown);
        }
        m_picture->setVisible(!m_picture->pixmap().isNull());
        auto* text = new QLabel(QString::fromUtf8(description));
        text->setWordWrap(true);
        header->addWidget(text, 1);
        m_layout->addLayout(header);
    }

    void initializePage() override { LoadPageData(); }
    bool validatePage() override { return OnWizardNext(); }

protected:
    // Stores the page and checks it; the first error is shown and the wizard stays.
    virtual bool OnWizardNext()
    {
        const std::string error = SavePageData();
        if (error.empty())
            return true;
        // A blank error keeps the page without a message: the user was told already.
        if (error.find_first_not_of(' ') != std::string::npos)
            QMessageBox::warning(this, title(), qs(error));
        return false;
    }

    virtual void LoadPageData() {}
    // The first error; empty when the values went into the engine.
    virtual std::string SavePageData() { return {}; }

    CAkcja& Engine() { return m_wizard.Engine(); }
    QVBoxLayout* Layout() { return m_layout; }
    QFormLayout* Form()
    {
        auto* form = new QFormLayout;
        m_layout->addLayout(form);
        return form;
    }

    CAkcjaWizard& m_wizard;

private:
    QVBoxLayout* m_layout;
    QLabel* m_picture;
};

class CAkcjaWizPP_Skarbowe : public CAkcjaPage {
public:
    explicit CAkcjaWizPP_Skarbowe(CAkcjaWizard& wizard)
        : CAkcjaPage(wizard, "Deklaracje skarbowe",
                     "Ten kreator umożliwia zbiorcze naliczenie i wydruk deklaracji w podmiotach obsługiwanych przez "
                     "quillon rachunkowe. Pozwala także wydrukować przelew do deklaracji.", kPictureTaxes)
    {
        Engine().m_nRodzaj = okTaxes;
        InitPageControls();
    }

    // The page's controls, made once with the page.
    void InitPageControls()
    {
        auto* form = Form();
        form->addRow("Typ deklaracji:", m_type = new QComboBox);
        auto* period = new QHBoxLayout;
        period->addWidget(m_year = new QComboBox);
        period->addWidget(m_month = new QComboBox);
        period->addWidget(m_quarter = new QComboBox);
        period->addStretch();
        form->addRow("Okres:", period);
        auto* group = new QGroupBox("Operacja");
        auto* actions = new QVBoxLayout(group);
        actions->addWidget(m_calculate = new QCheckBox("Naliczenie"));
        actions->addWidget(m_print = new QCheckBox("Wydruk"));
        actions->addWidget(m_transfers = new QCheckBox("Wydruk przelewu"));
        Layout()->addWidget(group);
        Layout()->addStretch();
        for (int row = 0; row < kDeclarationTypeCount; ++row)
            if (declarationType(row)->category == dcTaxOffice)
                m_type->addItem(qs(declarationTypeName(row)), row);
        for (long first : {1L, 4L, 7L, 10L})
            m_quarter->addItem(qs(QuarterName(first)), static_cast<int>(first));
        connect(m_type, &QComboBox::currentIndexChanged, this, [this] { OnDeclarationTypeChange(); });
    }

protected:
    void LoadPageData() override
    {
        fillYears(m_year, Engine().m_nRok);
        fillMonths(m_month, Engine().m_nMiesiac);
        selectData(m_type, Engine().m_nOperacja);
        selectData(m_quarter, QuarterFirstMonth(static_cast<int>(Engine().m_nMiesiac)));
        m_calculate->setChecked(Engine().m_nCzynnosci & daCalculate);
        m_print->setChecked(Engine().m_nCzynnosci & daPrint);
        m_transfers->setChecked(Engine().m_nCzynnosci & daPrintTransfers);
        EnablePeriodControls();
    }
    std::string SavePageData() override
    {
        return SaveDeclarationSettings(Engine(), {m_type->currentIndex() < 0 ? kNoneLong : itemData(m_type),
                                                  itemData(m_year), itemData(m_month), itemData(m_quarter),
                                                  m_calculate->isChecked(), m_print->isChecked(),
                                                  m_transfers->isChecked()});
    }

private:
    void OnDeclarationTypeChange()
    {
        Engine().m_nOperacja = m_type->currentIndex() < 0 ? kNoneLong : itemData(m_type);
        EnablePeriodControls();
    }
    // By the engine's type: none counts as yearly, a row the table lacks as monthly.
    void EnablePeriodControls()
    {
        const bool chosen = Engine().m_nOperacja != kNoneLong;
        const auto* type = chosen ? declarationType(static_cast<int>(Engine().m_nOperacja)) : nullptr;
        const long kind = !chosen ? 1 : type ? type->periodKind : 0;
        m_year->setEnabled(chosen);
        m_month->setEnabled(chosen && kind == 0);
        m_quarter->setEnabled(chosen && kind == 2);
        m_month->setVisible(kind == 0);
        m_quarter->setVisible(kind == 2);
    }

    QComboBox *m_type, *m_year, *m_month, *m_quarter;
    QCheckBox *m_calculate, *m_print, *m_transfers;
};

class CAkcjaWizPP_ZUS : public CAkcjaPage {
public:
    explicit CAkcjaWizPP_ZUS(CAkcjaWizard& wizard)
        : CAkcjaPage(wizard, "Deklaracje ZUS",
                     "Ten kreator umożliwia zbiorcze naliczenie deklaracji ZUS-owskich w podmiotach obsługiwanych "
                     "przez quillon rachunkowe. Pozwala także wyeksportować naliczone deklaracje do pliku .kdu.",
                     kPictureZus)
    {
        Engine().m_nRodzaj = okZus;
        InitPageControls();
    }

    // The page's controls, made once with the page.
    void InitPageControls()
    {
        auto* form = Form();
        auto* period = new QHBoxLayout;
        period->addWidget(m_year = new QComboBox);
        period->addWidget(m_month = new QComboBox);
        period->addStretch();
        form->addRow("Okres:", period);
        auto* group = new QGroupBox("Operacja");
        auto* actions = new QVBoxLayout(group);
        actions->addWidget(m_calculate = new QCheckBox("Naliczenie deklaracji"));
        actions->addWidget(m_export = new QCheckBox("Export danych do pliku Płatnika"));
        actions->addLayout(m_folder.Row());
        Layout()->addWidget(group);
        Layout()->addStretch();
        connect(m_export, &QCheckBox::toggled, this, [this] { EnableExportControls(); });
    }

protected:
    void LoadPageData() override
    {
        fillYears(m_year, Engine().m_nRok);
        fillMonths(m_month, Engine().m_nMiesiac);
        m_calculate->setChecked(Engine().m_nCzynnosci & daCalculate);
        m_export->setChecked(Engine().m_nCzynnosci & daExport);
        m_folder.SetFolder(Engine().m_strSciezkaEksportu);
        EnableExportControls();
    }
    std::string SavePageData() override
    {
        return SaveZusSettings(Engine(), {itemData(m_year), itemData(m_month), m_calculate->isChecked(),
                                          m_export->isChecked(), m_folder.Folder()});
    }

private:
    void EnableExportControls() { m_folder.SetEnabled(m_export->isChecked()); }

    QComboBox *m_year, *m_month;
    QCheckBox *m_calculate, *m_export;
    FolderChoice m_folder{this, "Lokalizacja plików .kdu:", "Lokalizacja plików .kdu"};
};

class CAkcjaWizPP_KPiR : public CAkcjaPage {
public:
    explicit CAkcjaWizPP_KPiR(CAkcjaWizard& wizard)
        : CAkcjaPage(wizard, "Wydruki KPiR i ewidencji VAT",
                     "Ten kreator umożliwia sporządzenie wydruków książki przychodów i rozchodów oraz ewidencji VAT "
                     "dla wielu podmiotów we wskazanym okresie.", kPicturePrintouts)
    {
        Engine().m_nRodzaj = okLedger;
        Engine().m_nDozwoloneProgramy = 2;
        InitPageControls();
    }

    // The page's controls, made once with the page.
    void InitPageControls()
    {
        auto* form = Form();
        auto* period = new QHBoxLayout;
        period->addWidget(m_year = new QComboBox);
        period->addWidget(m_month = new QComboBox);
        period->addStretch();
        form->addRow("Okres:", period);
        auto* group = new QGroupBox("Wydruk");
        auto* printouts = new QVBoxLayout(group);
        // In the order shown, with their places in the engine's six flags.
        const std::pair<const char*, std::size_t> boxes[] = {
            {"KPiR", 0}, {"Podsumowanie KPiR", 3}, {"Ewidencja VAT sprzedaży", 1},
            {"Podsumowanie ewidencji VAT sprzedaży", 4}, {"Ewidencja VAT zakupu", 2},
            {"Podsumowanie ewidencji VAT zakupu", 5}};
        for (const auto& [text, index] : boxes) {
            auto* box = new QCheckBox(QString::fromUtf8(text));
            printouts->addWidget(box);
            m_boxes[index] = box;
        }
        Layout()->addWidget(group);
        Layout()->addStretch();
    }

protected:
    void LoadPageData() override
    {
        fillYears(m_year, Engine().m_nRok);
        fillMonths(m_month, Engine().m_nMiesiac);
        for (std::size_t i = 0; i < m_boxes.size(); ++i)
            m_boxes[i]->setChecked(Engine().m_aWydrukiKPiR[i] != 0);
    }
    std::string SavePageData() override
    {
        LedgerSettings settings{itemData(m_year), itemData(m_month), {}};
        for (std::size_t i = 0; i < m_boxes.size(); ++i)
            settings.printouts[i] = m_boxes[i]->isChecked() ? 1 : 0;
        return SaveLedgerSettings(Engine(), settings);
    }

private:
    QComboBox *m_year, *m_month;
    std::array<QCheckBox*, 6> m_boxes{};
};

class CAkcjaWizPP_Drukarka : public CAkcjaPage {
public:
    explicit CAkcjaWizPP_Drukarka(CAkcjaWizard& wizard)
        : CAkcjaPage(wizard, "Drukarka",
                     "Należy wybrać drukarkę, na której zostaną zrealizowane wskazane wcześniej wydruki. Należy także "
                     "określić liczbę kopii.", kPicturePrintouts)
    {
        InitPageControls();
    }

    // The page's controls, made once with the page.
    void InitPageControls()
    {
        auto* form = Form();
        form->addRow("Drukarka:", m_printer = new QComboBox);
        Layout()->addLayout(m_pdfFolder.Row());
        form = Form();
        form->addRow("Liczba kopii:", CopiesRow());
        Layout()->addStretch();
        m_printer->setEditable(true);
        for (const auto& name : print::PrinterNames())
            m_printer->addItem(qs(name));
        m_printer->addItem(kPdfEntry);
        const int preferred = m_printer->findText(qs(print::DefaultPrinterName()));
        m_printer->setCurrentIndex(preferred >= 0 ? preferred : 0);
        if (!PdfChosen())
            Engine().m_strDrukarka = ss(m_printer->currentText());
        connect(m_printer, &QComboBox::currentTextChanged, this, [this] { m_pdfFolder.SetEnabled(PdfChosen()); });
        m_pdfFolder.SetEnabled(PdfChosen());
    }

protected:
    void LoadPageData() override
    {
        // The printouts of a run into PDF files go to a folder, which stands in the printer's place.
        std::error_code ignored;
        const std::string& printer = Engine().m_strDrukarka;
        const int at = m_printer->findText(qs(printer));
        if (!printer.empty() && std::filesystem::is_directory(printer, ignored)) {
            m_printer->setCurrentIndex(m_printer->findText(kPdfEntry));
            m_pdfFolder.SetFolder(printer);
        } else if (at >= 0) {
            m_printer->setCurrentIndex(at);
        } else if (!printer.empty()) {
            m_printer->setEditText(qs(printer));
        }
        m_copies->setText(QString::number(Engine().m_nKopie));
    }
    std::string SavePageData() override
    {
        std::string printer = ss(m_printer->currentText());
        if (PdfChosen()) {
            printer = m_pdfFolder.Folder();
            std::error_code ignored;
            if (printer.empty())
                return "Proszę wybrać folder plików PDF.";
            if (!std::filesystem::is_directory(printer, ignored))
                return "Folder " + base::inQuotes(printer) + " nie istnieje.";
        }
        return SavePrinterSettings(Engine(), printer, ss(m_copies->text()));
    }

private:
    // The number of copies is typed (three characters at most, checked on Next) or stepped by the
    // arrows within 1-100.
    QWidget* CopiesRow()
    {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        m_copies = new QLineEdit(row);
        m_copies->setMaxLength(3);
        auto* arrows = new qx::ui::UpDown(row, qx::ui::UDS_ARROWKEYS);
        qx::ui::sendMessage(arrows, qx::ui::UDM_SETRANGE32, 1, 100);
        m_copies->setFixedWidth(m_copies->fontMetrics().horizontalAdvance("0000") + 12);
        arrows->setFixedSize(16, m_copies->sizeHint().height());
        layout->addWidget(m_copies);
        layout->addWidget(arrows);
        layout->addStretch();
        return row;
    }

    // Each client's printouts become PDF files of their own in the folder the user chooses.
    static constexpr const char* kPdfEntry = "Zapisz do pliku PDF";

    bool PdfChosen() const { return m_printer->currentText() == QString::fromUtf8(kPdfEntry); }

    QComboBox* m_printer;
    QLineEdit* m_copies = nullptr;
    FolderChoice m_pdfFolder{this, "Folder plików PDF:", "Folder plików PDF"};
};

class CAkcjaWizPP_Parametry : public CAkcjaPage {
public:
    explicit CAkcjaWizPP_Parametry(CAkcjaWizard& wizard)
        : CAkcjaPage(wizard, "Parametry i słowniki",
                     "Ten kreator umożliwia ustawienie niektórych parametrów i słowników systemu Velmora QX w sposób "
                     "zbiorczy. W tym oknie kreatora należy wskazać, jaki rodzaj parametrów ma być zbiorczo ustawiony "
                     "w podmiotach obsługiwanych przez quillon rachunkowe.", kPictureParameters)
    {
        Engine().m_nRodzaj = okParameters;
        InitPageControls();
    }

    // The page's controls, made once with the page.
    void InitPageControls()
    {
        Form()->addRow("Parametr/słownik:", m_list = new QListWidget);
        for (int row = 0; row < kDeclarationTypeCount; ++row) {
            const long category = declarationType(row)->category;
            if (category == dcParameters || category == dcPersonnel) {
                auto* item = new QListWidgetItem(qs(declarationTypeName(row)), m_list);
                item->setData(Qt::UserRole, row);
            }
        }
    }

protected:
    void LoadPageData() override
    {
        for (int i = 0; i < m_list->count(); ++i)
            if (m_list->item(i)->data(Qt::UserRole).toInt() == Engine().m_nOperacja)
                m_list->setCurrentRow(i);
    }
    std::string SavePageData() override
    {
        const auto* item = m_list->currentItem();
        return SaveParameterSet(Engine(), item ? item->data(Qt::UserRole).toInt() : kNoneLong);
    }

private:
    QListWidget* m_list;
};

// The office users as the grid list "Tarvik.Wiz.Personel", sorted by surname.
constexpr std::int32_t kUserSurnameColumn = 3;
const controls::CVelListInfo kUserChoiceList{0, 1, nullptr, 0, 1, 1, 1, 0, 1, kUserSurnameColumn, 1, 18, 18, 15,
                                             "Personel", controls::kDefaultColor, controls::kDefaultColor, nullptr,
                                             nullptr, 1, "", 1};
const controls::CVelTableInfo kUserChoiceTable{0, 0, 0, "Personel", "qpd_Uzytkownik", "quz_Id", "", "", 0, 0};

const std::array<controls::CVelColInfo, 4>& userChoiceColumns()
{
    static const std::array<controls::CVelColInfo, 4> columns = [] {
        controls::CVelColInfo key = textColumn(1, "quz_Id", "id", 0, false);
        key.bAllowShow = 0;
        controls::CVelColInfo active = textColumn(4, "quz_Status", "Aktywny", 50, true);
        active.nCellType = controls::vftCheck;
        controls::CVelColInfo surname = textColumn(kUserSurnameColumn, "quz_Nazwisko", "Nazwisko", 100, true);
        return std::array<controls::CVelColInfo, 4>{key, textColumn(2, "quz_Imie", "Imię", 100, true), surname, active};
    }();
    return columns;
}

// A grid list in which the user ticks rows, its columns and sort kept per user under `section`.
controls::CChoiceCnt* makeChoiceList(QWidget* page, IFlgInstance* instance, const controls::CVelListInfo& list,
                                     std::span<const controls::CVelColInfo> columns,
                                     const controls::CVelTableInfo& table, const char* section, const char* title)
{
    auto* made = new controls::CChoiceCnt(page);
    made->SetConfig(&list, columns.data(), static_cast<int>(columns.size()), &table, 1, instance, section);
    made->SetTitle(title);
    return made;
}

controls::CChoiceGrid* choiceGridOf(const controls::CChoiceCnt* list)
{
    return static_cast<controls::CChoiceGrid*>(list->Grid());
}

// The list read again; its grid is made on the first reading. False without a grid.
bool readList(controls::CChoiceCnt* list)
{
    if (!list->Grid()) {
        if (FAILED(list->Init()))
            return false;
        list->SetMulitSel(1);
    } else {
        list->Refresh();
    }
    return true;
}

// Makes the list on its first showing and reads it again after; `ids` come back ticked.
void showTicked(controls::CChoiceCnt* list, const std::vector<long>& ids)
{
    if (!readList(list))
        return;
    for (const long id : ids)
        if (!choiceGridOf(list)->IsSelected(id, 0))
            list->AddId(id, 0);
}

// The ticked identifiers in the grid's order; none without a grid.
std::vector<long> tickedIds(const controls::CChoiceCnt* list)
{
    std::vector<long> ticked;
    controls::CChoiceGrid* grid = choiceGridOf(list);
    if (!grid)
        return ticked;
    long id = 0;
    for (BOOL more = grid->GetFirstCheckedID(id, 0); more; more = grid->GetNextCheckedID(id, 0))
        ticked.push_back(id);
    return ticked;
}

class CAkcjaWizPP_Personel : public CAkcjaPage {
public:
    explicit CAkcjaWizPP_Personel(CAkcjaWizard& wizard)
        : CAkcjaPage(wizard, "Wybór użytkowników",
                     "Proszę wybrać użytkowników, którzy mają być wyeksportowani do baz danych podmiotów systemu "
                     "Velmora QX. Oczywiście wraz z użytkownikiem eksportowana jest pełna lista uprawnień zdefiniowana "
                     "w parametrach użytkownika. Należy również określić sposób synchronizacji użytkowników, czyli "
                     "wskazać, jak użytkownicy zdefiniowani w programie Quillon QX zostaną skojarzeni z użytkownikami "
                     "ewentualnie już istniejącymi w systemie Velmora QX.", kPictureParameters)
    {
        InitPageControls();
    }

    // The page's controls, made once with the page.
    void InitPageControls()
    {
        m_users = makeChoiceList(this, Engine().m_spInstance.get(), kUserChoiceList, userChoiceColumns(),
                                 kUserChoiceTable, "Tarvik.Wiz.Personel", "Personel");
        Layout()->addWidget(m_users, 1);
        Form()->addRow("Identyfikacja użytkowników:", m_matching = new QComboBox);
        m_matching->addItem("identyfikator", 1);
        m_matching->addItem("imię i nazwisko", 2);
        m_matching->addItem("identyfikator, imię i nazwisko", 3);
    }

protected:
    void LoadPageData() override
    {
        showTicked(m_users, Engine().m_aIdentyfikatory);
        selectData(m_matching, Engine().m_nTrybPrzenoszenia);
    }
    std::string SavePageData() override { return SavePersonnelSettings(Engine(), tickedIds(m_users), itemData(m_matching)); }

private:
    controls::CChoiceCnt* m_users;
    QComboBox* m_matching;
};

class CAkcjaWizPP_Logowanie : public CAkcjaPage {
public:
    explicit CAkcjaWizPP_Logowanie(CAkcjaWizard& wizard)
        : CAkcjaPage(wizard, "Parametry logowania",
                     "Przy przenoszeniu użytkowników do podmiotów Velmora QX program Quillon QX musi znać hasło Szefa "
                     "podmiotów Velmora QX. Z tego względu w tym kroku kreatora należy podać hasło dostępu do "
                     "podmiotów systemu Velmora QX dla użytkownika Szef.", kPictureParameters)
    {
        InitPageControls();
    }

    // The page's controls, made once with the page.
    void InitPageControls()
    {
        auto* form = Form();
        form->addRow("&Użytkownik:", m_user = new QLineEdit);
        form->addRow("&Hasło:", m_password = new QLineEdit);
        m_password->setEchoMode(QLineEdit::Password);
        Layout()->addStretch();
    }

protected:
    void LoadPageData() override
    {
        m_user->setText(qs(Engine().m_strUzytkownik));
        m_password->setText(qs(Engine().m_strHaslo));
    }
    std::string SavePageData() override { return SaveLoginSettings(Engine(), ss(m_user->text()), ss(m_password->text())); }

private:
    QLineEdit *m_user, *m_password;
};

const char* clientsDescription(long kind)
{
    switch (kind) {
    case okTaxes:
        return "W tym oknie kreatora należy zaznaczyć na liście podmioty, dla których mają być zrealizowane wskazane "
               "wcześniej operacje związane z deklaracjami skarbowymi.";
    case okZus:
        return "W tym oknie kreatora należy zaznaczyć na liście podmioty, dla których mają być zrealizowane wskazane "
               "wcześniej operacje związane z deklaracjami ZUS-owskimi.";
    case okLedger:
        return "W tym oknie kreatora należy zaznaczyć na liście podmioty, dla których mają być zrealizowane wydruki.";
    default:
        return "W tym oknie kreatora należy zaznaczyć na liście podmioty, dla których ma być ustawiony zestaw "
               "parametrów lub słowników.";
    }
}

constexpr std::int32_t kClientNameColumn = 2;
// The client page's list, filter, separator and the two links.
constexpr int kClientList = 1151;
constexpr int kClientFilter = 1263;
constexpr int kClientSeparator = 1222;
constexpr int kTickAll = 1329;
constexpr int kUntickAll = 1330;

// The office's active clients as the grid list "Tarvik.Wiz.Klienci": each user's columns, widths and
// sort are kept with the list's configuration, and the list prints from its context menu.
// The rows come in the office's order until the user sorts them.
const controls::CVelListInfo kClientChoiceList{0, 1, nullptr, 0, 1, 1, 1, 0, 1, 0, 1, 18, 18, 15,
                                               "Podmioty", controls::kDefaultColor, controls::kDefaultColor, nullptr,
                                               nullptr, 1, "", 1};

// The condition is PostgreSQL's truth of the column.
const controls::CVelTableInfo kClientChoiceTable{0, 0, 0, "PD", "qkh__Kontrahent", "qkh_Id", "", "qkh_Aktywny", 0, 0};

controls::CVelColInfo formColumn(std::int32_t id, const char* field, const char* caption, const char* values,
                                 const char* ascending, const char* descending)
{
    controls::CVelColInfo column = textColumn(id, field, caption, 15, true);
    column.nCellType = controls::vftChoice;
    column.szValueText = values;
    column.szOrderByAsc = ascending;
    column.szOrderByDesc = descending;
    return column;
}

const std::array<controls::CVelColInfo, 5>& clientChoiceColumns()
{
    static const std::array<controls::CVelColInfo, 5> columns = [] {
        controls::CVelColInfo key = textColumn(1, "qkh_Id", "qkh_Id", 0, false);
        key.bAllowShow = 0;
        return std::array<controls::CVelColInfo, 5>{
            key, textColumn(kClientNameColumn, "qkh_NazwaPelna", "Klient", 100, true),
            textColumn(3, "qkh_Nazwa", "Nazwa podmiotu", 60, true),
            formColumn(4, "qkh_FormaKsieg", "Forma księgowości", "E0\tnieokreślona\n1\tKPiR\n2\tRyczałt\n3\tKsięga handlowa\n",
                       "qkh_FormaKsieg,qkh_FormaKdrPl", "qkh_FormaKsieg DESC,qkh_FormaKdrPl DESC"),
            formColumn(5, "qkh_FormaKdrPl", "Forma kadr/płac", "E0\tnieokreślona\n1\tMałe płace\n2\tDuże płace\n",
                       "qkh_FormaKdrPl,qkh_FormaKsieg", "qkh_FormaKdrPl DESC,qkh_FormaKsieg DESC")};
    }();
    return columns;
}

long wholeNumber(const com::Variant& value)
{
    return value.isNull() ? 0 : value.converted(VT_I4).get<VT_I4>();
}

// A link the keyboard reaches with Tab and follows with Enter or Space, as it would a button.
class KeyboardLink : public QLabel {
public:
    KeyboardLink(const QString& target, const QString& text)
        : QLabel("<a href=\"" + target + "\">" + text.toHtmlEscaped() + "</a>"), m_target(target)
    {
        setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void keyPressEvent(QKeyEvent* key) override
    {
        if (key->modifiers() == Qt::NoModifier &&
            (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space)) {
            emit linkActivated(m_target);
            return;
        }
        QLabel::keyPressEvent(key);
    }
    void focusInEvent(QFocusEvent* event) override
    {
        QLabel::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QLabel::focusOutEvent(event);
        update();
    }
    // The label draws no focus of its own: the user must see where Enter goes.
    void paintEvent(QPaintEvent* event) override
    {
        QLabel::paintEvent(event);
        if (!hasFocus())
            return;
        QPainter painter(this);
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }

private:
    QString m_target;
};

class CAkcjaWizPP_Podmiot : public CAkcjaPage {
public:
    explicit CAkcjaWizPP_Podmiot(CAkcjaWizard& wizard)
        : CAkcjaPage(wizard, "Wybór podmiotu", clientsDescription(wizard.Engine().m_nRodzaj),
                     kindPicture(wizard.Engine().m_nRodzaj))
    {
        InitPageControls();
    }

    // The page's controls, made once with the page.
    void InitPageControls()
    {
        auto* separator = new QFrame;
        separator->setFrameShape(QFrame::HLine);
        separator->setFrameShadow(QFrame::Sunken);
        ui::setControlId(separator, kClientSeparator);
        Layout()->addWidget(separator);
        // The filter takes this place and id, made before the list so that Tab meets it first.
        m_filterPlace = new QWidget;
        ui::setControlId(m_filterPlace, kClientFilter);
        Layout()->addWidget(m_filterPlace);
        GetFilterDlg();
        m_clients = makeChoiceList(this, Engine().m_spInstance.get(), kClientChoiceList, clientChoiceColumns(),
                                   kClientChoiceTable, "Tarvik.Wiz.Klienci", "Podmioty");
        ui::setControlId(m_clients, kClientList);
        Layout()->addWidget(m_clients, 1);
        auto* links = new QHBoxLayout;
        auto* all = new KeyboardLink("all", "Zaznacz wszystkich");
        auto* none = new KeyboardLink("none", "Odznacz wszystkich");
        ui::setControlId(all, kTickAll);
        ui::setControlId(none, kUntickAll);
        links->addWidget(all);
        links->addWidget(none);
        links->addStretch();
        Layout()->addLayout(links);
        connect(all, &QLabel::linkActivated, this, [this] {
            if (m_clients->Grid())
                m_clients->SelectAll();
        });
        connect(none, &QLabel::linkActivated, this, [this] {
            if (m_clients->Grid())
                m_clients->RemoveAll();
        });
        // The list is read each time the page comes up, with Next or with Back.
        connect(&m_wizard, &QWizard::currentIdChanged, this, [this](int) {
            if (m_wizard.currentPage() == this)
                RefreshClientList();
        });
    }

    CAkcjaWizFilterDlg_Podmiot& GetFilterDlg()
    {
        if (!m_filter.isCreated()) {
            try {
                m_filter.m_pConnection = interfaces::RequireOfficeConnection(Engine().m_spInstance.get());
            } catch (const std::exception&) {
                // No office: the filter offers "(dowolna)" and "(brak)" alone.
            }
            m_filter.Create(this);
            ui::setControlId(&m_filter, kClientFilter);
            m_filter.setMinimumHeight(m_filter.height());
            // Tab stops at its links, not at the band itself.
            m_filter.setFocusPolicy(Qt::NoFocus);
            if (m_filterPlace) {
                delete Layout()->replaceWidget(m_filterPlace, &m_filter);
                delete m_filterPlace;
                m_filterPlace = nullptr;
            }
            m_filter.show();
        }
        return m_filter;
    }

protected:
    // The filter's change of group or feature reads the list again.
    bool event(QEvent* event) override
    {
        if (auto* message = ui::asMessage(event); message && message->message == controls::WM_FLG_SETMODIFIED &&
                                                   message->wParam == 1 &&
                                                   message->lParam == ui::toLParam(&m_filter)) {
            message->handled = true;
            if (m_refreshes)
                RefreshClientList();
            return true;
        }
        return CAkcjaPage::event(event);
    }
    std::string SavePageData() override
    {
        const std::vector<long> ticked = tickedIds(m_clients);
        if (ticked.empty())
            return "Proszę wybrać podmiot.";
        Engine().UsunKlientow();
        for (const long id : RunOrder(ListedClients(), ticked))
            Engine().DodajKlienta(id);
        if (Engine().LiczbaKlientow() < 1)
            return "Proszę wybrać podmiot.";
        const bool parameterSet = Engine().m_nRodzaj == okParameters ||
                                  (Engine().m_nRodzaj == okPersonnel && Engine().m_nOperacja != kRowPersonnel);
        if (parameterSet) {
            RefreshClientList();
            const HRESULT hr = Engine().PobierzParametry(Engine().m_aKlienci.front());
            if (hr == S_FALSE)
                return " "; // the model's window was not confirmed: stay, nothing to say
            if (hr != S_OK)
                return Engine().PodajKomunikat();
        }
        return {};
    }

private:
    // The list read again under the filter, the programs and the user; the grid keeps its ticks.
    void RefreshClientList()
    {
        CAkcjaWizFilterDlg_Podmiot& filter = GetFilterDlg();
        m_refreshes = true;
        m_clients->SetUserWhere(GetClientWhere().c_str());
        readList(m_clients);
        m_clients->SetSubTitle(filter.Description().c_str());
    }

    // The filter's condition, the programs' and the user's.
    std::string GetClientWhere()
    {
        return ClientListWhere(GetFilterDlg().GetWhere(), Engine().m_nDozwoloneProgramy,
                               static_cast<std::int32_t>(Engine().m_idUzytkownika));
    }

    // The list's rows as the run orders them, read from a copy so the grid keeps its place.
    std::vector<ListedClient> ListedClients() const
    {
        std::vector<ListedClient> listed;
        const controls::RecordsetPtr shown = m_clients->Grid() ? m_clients->Grid()->GetRecordset() : nullptr;
        if (!shown)
            return listed;
        try {
            const auto rows = shown->clone();
            // An empty list has no first row to move to.
            if (rows->bof() && rows->eof())
                return listed;
            for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
                auto& fields = rows->fields();
                listed.push_back({wholeNumber(fields["qkh_Id"].value()), wholeNumber(fields["qkh_FormaKsieg"].value()),
                                  wholeNumber(fields["qkh_FormaKdrPl"].value())});
            }
        } catch (const std::exception& e) {
            QMessageBox::warning(const_cast<CAkcjaWizPP_Podmiot*>(this), title(), QString::fromUtf8(e.what()));
        }
        return listed;
    }

    QWidget* m_filterPlace = nullptr;
    CAkcjaWizFilterDlg_Podmiot m_filter{nullptr};
    controls::CChoiceCnt* m_clients;
    // The filter's first marking comes while it is made, before the list is read.
    bool m_refreshes = false;
};

const char* runDescription(long kind)
{
    switch (kind) {
    case okTaxes:
        return "W tym oknie pokazano postęp prac związanych ze zbiorczym naliczaniem i wydrukiem deklaracji "
               "skarbowych.";
    case okZus:
        return "W tym oknie pokazano postęp prac związanych ze zbiorczym naliczaniem i eksportem do plików .kdu "
               "deklaracji ZUS-owskich.";
    case okLedger:
        return "W tym oknie pokazano postęp prac związanych ze zbiorczym drukowaniem książki przychodów i rozchodów "
               "oraz ewidencji VAT.";
    default:
        return "W tym oknie pokazano postęp prac związanych ze zbiorczym ustawianiem parametrów i słowników.";
    }
}

// The summary list and the progress bar of the running page.
constexpr int kRunLines = 1250;
constexpr int kRunProgress = 1251;

// The running page: the summary, then on "W&ykonaj" (or at once for a parameter set) the run with
// each client's lines and a progress bar. The run is one call: it goes on to its last client. This
// page runs the declarations; the ledger and the parameters pages run their own kinds.
class CAkcjaWizPP_Raport : public CAkcjaPage, public RunObserver {
public:
    explicit CAkcjaWizPP_Raport(CAkcjaWizard& wizard)
        : CAkcjaPage(wizard, "Podsumowanie", runDescription(wizard.Engine().m_nRodzaj),
                     kindPicture(wizard.Engine().m_nRodzaj)),
          m_pAkcja(&wizard.Engine())
    {
        InitPageControls();
    }

    void Line(const RunLine& line) override
    {
        // Each line is added with its running number; the list wraps a long value within its line
        // and shows it whole in its tip.
        const int number = m_lbPodsumowanie.GetCount();
        if (line.heading)
            m_lbPodsumowanie.AddHead(number, line.label.c_str());
        else
            m_lbPodsumowanie.AddItem(number, line.label.c_str(), line.value.c_str());
    }
    void Step() override { m_ctrlPostep->setValue(m_ctrlPostep->value() + 1); }

    // The run; once only, whatever starts it.
    bool OnWizardFinish()
    {
        if (m_done)
            return false;
        m_done = true;
        m_wizard.SetCloseButtons();
        std::unique_ptr<BulkOperationLog> officeLog;
        BulkOperationLog* log = nullptr;
        bool failed = false;
        try {
            log = m_wizard.Log();
            if (!log)
                log = (officeLog = std::make_unique<OfficeOperationLog>(m_pAkcja->m_spInstance.get())).get();
            RunKind(*log);
        } catch (const std::exception& e) {
            failed = true;
            Line({true, "Operacja została przerwana: " + std::string(e.what()), ""});
        }
        if (failed && log)
            log->Interrupted();
        officeLog.reset(); // its operations end here, before the window says the run is over
        m_wizard.SetCloseButtons();
        m_wizard.RunEnded();
        return false;
    }

protected:
    void InitPageControls()
    {
        Layout()->addWidget(m_lines = new QListWidget, 1);
        ui::setControlId(m_lines, kRunLines);
        m_lbPodsumowanie.HookWindow(m_lines);
        m_lbPodsumowanie.SetAutoScroll(true);
        Layout()->addWidget(m_ctrlPostep = new QProgressBar);
        ui::setControlId(m_ctrlPostep, kRunProgress);
    }

    void LoadPageData() override
    {
        m_lbPodsumowanie.ResetContent();
        m_ctrlPostep->setRange(0, static_cast<int>(m_pAkcja->LiczbaKlientow()));
        m_ctrlPostep->setValue(0);
        for (const auto& line : SummaryLines(*m_pAkcja))
            Line(line);
    }

    bool OnWizardNext() override { return OnWizardFinish(); }

    virtual void RunKind(BulkOperationLog& log) { RunDeclarations(*m_pAkcja, &log, *this); }

    // The sheet's engine; the sheet owns it.
    CAkcja* m_pAkcja;

private:
    QListWidget* m_lines;
    controls::CSummaryListBox m_lbPodsumowanie;
    QProgressBar* m_ctrlPostep;
    bool m_done = false;
};

class CAkcjaWizPP_RaportKPiR final : public CAkcjaWizPP_Raport {
public:
    using CAkcjaWizPP_Raport::CAkcjaWizPP_Raport;

protected:
    void RunKind(BulkOperationLog& log) override { RunLedger(*m_pAkcja, &log, *this); }
};

// A parameter or dictionary set runs by itself a second after the page shows; a personnel run waits
// for "W&ykonaj" with the chosen users read.
class CAkcjaWizPP_RaportParam final : public CAkcjaWizPP_Raport {
public:
    using CAkcjaWizPP_Raport::CAkcjaWizPP_Raport;

protected:
    void LoadPageData() override
    {
        CAkcjaWizPP_Raport::LoadPageData();
        if (m_pAkcja->m_nRodzaj == okPersonnel && m_pAkcja->m_nOperacja == kRowPersonnel)
            WczytajUzytkownikow();
        else if (m_pAkcja->m_nRodzaj == okParameters || m_pAkcja->m_nRodzaj == okPersonnel)
            QTimer::singleShot(1000, this, [this] { OnWizardFinish(); });
    }

    void RunKind(BulkOperationLog& log) override
    {
        if (m_pAkcja->m_nRodzaj == okParameters) {
            UstawParametry(log);
            return;
        }
        PrzeniesPersonel(log);
    }

private:
    void UstawParametry(BulkOperationLog& log) { RunParameters(*m_pAkcja, &log, *this); }
    void PrzeniesPersonel(BulkOperationLog& log)
    {
        // Restored however the transfer ends.
        const flg::FlgWaitCursor wait;
        RunPersonnel(*m_pAkcja, m_chosen, &log, *this);
    }

    // Users that cannot be read are left closed, and the summary does not look at it: the run then
    // ends at its first client.
    void WczytajUzytkownikow()
    {
        try {
            qx::entara::WczytajUzytkownikow(*m_pAkcja, interfaces::RequireOfficeConnection(m_pAkcja->m_spInstance.get()),
                                            m_chosen);
        } catch (const std::exception&) {
        }
    }

    ChosenUsers m_chosen{ado::Recordset::create(), ado::Recordset::create()};
};

// The wizards' Finish label where no page names its own.
constexpr const char* kBaseFinishLabel = "&Zakończ";

const char* wizardTitle(WizardKind kind)
{
    switch (kind) {
    case WizardKind::taxes: return "Deklaracje skarbowe";
    case WizardKind::zus:
    case WizardKind::ledger: return "Dodawanie nowego kontrahenta";
    default: return "Parametry i słowniki";
    }
}

// The topic of the program's help each wizard opens.
const char* wizardHelpTopic(WizardKind kind)
{
    switch (kind) {
    case WizardKind::taxes: return "Deklaracje_skarbowe";
    case WizardKind::zus: return "Deklaracje_ZUS";
    case WizardKind::ledger: return "Wydruk_KPiR";
    default: return "Parametry_i_slowniki";
    }
}

} // namespace

CAkcjaWizard::CAkcjaWizard(WizardKind kind, IFlgInstance* instance, QWidget* parent)
    : QWizard(parent), m_kind(kind), m_engine(std::make_unique<CAkcja>(instance))
{
    setWindowTitle(QString::fromUtf8(wizardTitle(kind)));
    setWizardStyle(QWizard::ModernStyle);
    setButtonText(QWizard::BackButton, "< &Wstecz");
    setButtonText(QWizard::NextButton, "&Dalej >");
    setButtonText(QWizard::CancelButton, "Anuluj");
    setButtonText(QWizard::FinishButton, kBaseFinishLabel);
    // "Pomoc" and F1 open the wizard's topic, as in every window of the program.
    setOption(QWizard::HaveHelpButton);
    setButtonText(QWizard::HelpButton, "Pomoc");
    (new controls::CVelHelpPlugin)->Init(this, controls::kProgramHelpFile, wizardHelpTopic(kind));
    connect(this, &QWizard::helpRequested, this, [this] { AskForHelp(); });
    if (kind == WizardKind::zus) {
        m_engine->m_nOperacja = kRowZus;
        m_engine->m_nDozwoloneProgramy = static_cast<long>(declarationType(kRowZus)->clientKinds);
    }
    if (kind == WizardKind::ledger)
        m_engine->m_nCzynnosci = daPrint;
    for (int page : WizardPages(kind)) {
        QWizardPage* made = nullptr;
        switch (page) {
        case wpDeclarations: made = new CAkcjaWizPP_Skarbowe(*this); break;
        case wpZus: made = new CAkcjaWizPP_ZUS(*this); break;
        case wpLedger: made = new CAkcjaWizPP_KPiR(*this); break;
        case wpPrinter: made = new CAkcjaWizPP_Drukarka(*this); break;
        case wpParameters: made = new CAkcjaWizPP_Parametry(*this); break;
        case wpPersonnel: made = new CAkcjaWizPP_Personel(*this); break;
        case wpLogin: made = new CAkcjaWizPP_Logowanie(*this); break;
        case wpClients: made = new CAkcjaWizPP_Podmiot(*this); break;
        case wpRun:
            made = kind == WizardKind::ledger       ? static_cast<QWizardPage*>(new CAkcjaWizPP_RaportKPiR(*this))
                   : kind == WizardKind::parameters ? new CAkcjaWizPP_RaportParam(*this)
                                                    : new CAkcjaWizPP_Raport(*this);
            made->setFinalPage(true);
            break;
        default: break;
        }
        setPage(page, made);
    }
    // QWizard would start on the lowest page number, which is not the first page of every wizard.
    setStartId(WizardPages(kind).front());
    // Tab takes the buttons in their row from the left, "Pomoc" first; made last, it came last.
    QAbstractButton* previous = button(HelpButton);
    for (WizardButton which : {BackButton, NextButton, CommitButton, FinishButton, CancelButton}) {
        QWidget::setTabOrder(previous, button(which));
        previous = button(which);
    }
    connect(this, &QWizard::currentIdChanged, this, [this](int page) { SetPageButtons(page); });
    resize(640, 480);
    // A window the user may size: the placement restores its size as well as its position.
    qx::ui::setWindowStyle(this, qx::ui::windowStyle(this) | WS_THICKFRAME);
    m_placement.SetProfileSection(LayoutName(kind));
    m_placement.Install(this, false);
}

const char* CAkcjaWizard::LayoutName(WizardKind kind)
{
    switch (kind) {
    case WizardKind::taxes: return "AkcjaWizDlg_Skarbowe";
    case WizardKind::zus: return "AkcjaWizDlg_ZUS";
    case WizardKind::ledger: return "AkcjaWizDlg_KPiR";
    default: return "AkcjaWizDlg_Parametry";
    }
}

CAkcjaWizard::~CAkcjaWizard() = default;

int CAkcjaWizard::nextId() const { return NextWizardPage(m_kind, currentId(), *m_engine); }

void CAkcjaWizard::SetPageButtons(int page)
{
    if (page != wpRun)
        return;
    // A parameter set runs by itself on the last page: only closing is left, and Finish keeps its label.
    const bool runsByItself = m_kind == WizardKind::parameters && m_engine->m_nOperacja != kRowPersonnel;
    setButtonText(FinishButton, runsByItself ? kBaseFinishLabel : "W&ykonaj");
    if (runsByItself)
        SetCloseButtons();
}

void CAkcjaWizard::RunEnded()
{
    // Closing is all that is left: "Zamknij" is the button Enter presses, not the disabled "W&ykonaj".
    if (auto* close = qobject_cast<QPushButton*>(button(CancelButton)))
        close->setDefault(true);
}

void CAkcjaWizard::AskForHelp()
{
    qx::ui::sendMessage(this, controls::WM_COMMANDHELP);
}

void CAkcjaWizard::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        AskForHelp();
        return;
    }
    QWizard::keyPressEvent(event);
}

void CAkcjaWizard::SetCloseButtons()
{
    for (WizardButton which : {BackButton, NextButton, FinishButton})
        if (auto* b = button(which))
            b->setEnabled(false);
    setButtonText(CancelButton, "Zamknij");
}

} // namespace qx::entara
