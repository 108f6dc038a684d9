// The page "Kolumny": which columns print, their rows and places, widths, formats and fonts.

#include "print/engine/dialogcontrols.h"
#include "print/grid/columnlayout.h"
#include "print/grid/gridsettings.h"
#include "platform/ui/message.h"
#include "platform/ui/updown.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFontDialog>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>

#include <algorithm>

namespace qx::print {

namespace {

constexpr DWORD kNumber = kTab | WS_BORDER | ES_RIGHT;
// An up-down steps the number of the edit made just before it, by its arrows or the edit's Up and Down.
constexpr DWORD kSpin = kChild | ui::UDS_ARROWKEYS;

ui::DialogTemplate ColumnsTemplate()
{
    using P = CVelRpPrintGridKolumnyPage;
    return {"Kolumny",
            {250, 245},
            WS_CHILD,
            8,
            {
                {"Button", "Pobierz kolumny z &tabeli", P::idRefill, {7, 6, 95, 14}, kTab},
                {"Button", ">", P::idAdd, {105, 22, 18, 16}, kTab},
                {"Button", "<", P::idRemove, {105, 38, 18, 16}, kTab},
                {"Static", "Wybrane kolumny:", 0, {127, 11, 70, 8}, kChild},
                {"Button", "^", P::idUp, {223, 22, 18, 16}, kTab},
                {"Button", "v", P::idDown, {223, 38, 18, 16}, kTab},
                {"Button", "--v", P::idSplit, {223, 64, 18, 16}, kTab},
                {"Button", "^--", P::idJoin, {223, 80, 18, 16}, kTab},
                {"Button", "", P::idColumnGroup, {7, 110, 236, 130}, kChild | BS_GROUPBOX},
                {"Static", "Nagłówek kolumny", 0, {15, 123, 70, 8}, kChild},
                {"Edit", "", P::idHeader, {89, 120, 148, 14}, kTab | WS_BORDER | ES_AUTOHSCROLL},
                {"Static", "Wiersz", 0, {15, 140, 40, 8}, kChild},
                {"Edit", "", P::idRow, {89, 137, 28, 14}, kNumber | ES_READONLY},
                {"msctls_updown32", "", P::idRowSpin, {117, 137, 11, 14}, kSpin},
                {"Static", "Pozycja", 0, {15, 155, 40, 8}, kChild},
                {"Edit", "", P::idPosition, {89, 152, 28, 14}, kNumber | ES_READONLY},
                {"msctls_updown32", "", P::idPositionSpin, {117, 152, 11, 14}, kSpin},
                {"Static", "Szerokość (mm)", 0, {15, 170, 70, 8}, kChild},
                {"Edit", "", P::idWidth, {89, 167, 28, 14}, kNumber},
                {"msctls_updown32", "", P::idWidthSpin, {117, 167, 11, 14}, kSpin},
                {"Static", "", P::idHeaderFont, {15, 188, 72, 8}, kChild},
                {"Button", "Nagłówek", P::idHeaderFontButton, {89, 185, 40, 14}, kTab},
                {"Static", "", P::idRecordFont, {15, 204, 72, 8}, kChild},
                {"Button", "Rekord", P::idRecordFontButton, {89, 201, 40, 14}, kTab},
                {"Static", "", P::idSumFont, {15, 220, 72, 8}, kChild},
                {"Button", "Suma", P::idSumFontButton, {89, 217, 40, 14}, kTab},
                {"Static", "Format liczby:", 0, {132, 139, 52, 8}, kChild},
                {"ComboBox", "", P::idNumFormat, {185, 136, 52, 72}, kTab | CBS_DROPDOWN | WS_VSCROLL},
                {"Static", "Wyrównanie:", 0, {132, 153, 52, 8}, kChild},
                {"ComboBox", "", P::idAlign, {185, 151, 52, 71}, kTab | CBS_DROPDOWNLIST | WS_VSCROLL},
                {"Button", "", P::idRowGroup, {134, 166, 103, 70}, kChild | BS_GROUPBOX},
                {"Static", "Wysokość nagł", 0, {140, 179, 55, 8}, kChild},
                {"Edit", "", P::idHeightH, {198, 177, 26, 14}, kNumber},
                {"msctls_updown32", "", P::idHeightHSpin, {224, 177, 11, 14}, kSpin},
                {"Static", "Wysokość rek", 0, {140, 194, 55, 8}, kChild},
                {"Edit", "", P::idHeightR, {198, 192, 26, 14}, kNumber},
                {"msctls_updown32", "", P::idHeightRSpin, {224, 192, 11, 14}, kSpin},
                {"Static", "Wysokość sum", 0, {140, 209, 55, 8}, kChild},
                {"Edit", "", P::idHeightS, {198, 207, 26, 14}, kNumber},
                {"msctls_updown32", "", P::idHeightSSpin, {224, 207, 11, 14}, kSpin},
                {"Static", "Wcięcie", 0, {140, 224, 55, 8}, kChild},
                {"Edit", "", P::idIndent, {198, 222, 26, 14}, kNumber},
                {"msctls_updown32", "", P::idIndentSpin, {224, 222, 11, 14}, kSpin},
            }};
}

} // namespace

CVelRpPrintGridKolumnyPage::CVelRpPrintGridKolumnyPage(PRINT_GRID_PARAMS* options, const GridSource* grid, int gridType,
                                                       int numericFlags, int currencyFlags, int totalsFlags)
    : m_options(options), m_grid(grid), m_gridType(gridType), m_numericFlags(numericFlags),
      m_currencyFlags(currencyFlags), m_totalsFlags(totalsFlags)
{
    setDialogTemplate(ColumnsTemplate());
    onControl(idRefill, BN_CLICKED, [this] {
        m_options->InitParams(m_grid, nullptr, m_gridType, "", partColumnPlaces, m_numericFlags, m_currencyFlags,
                              m_totalsFlags, 0);
        Load();
    });
    onControl(idAdd, BN_CLICKED, [this] { Apply(&ColumnLayout::Add, true); });
    onControl(idRemove, BN_CLICKED, [this] { Apply(&ColumnLayout::Remove); });
    onControl(idUp, BN_CLICKED, [this] { Apply(&ColumnLayout::MoveUp); });
    onControl(idDown, BN_CLICKED, [this] { Apply(&ColumnLayout::MoveDown); });
    onControl(idJoin, BN_CLICKED, [this] { Apply(&ColumnLayout::JoinRow); });
    onControl(idSplit, BN_CLICKED, [this] { Apply(&ColumnLayout::SplitRow); });
    for (int id : {idHeader, idWidth, idHeightH, idHeightR, idHeightS, idIndent})
        onControl(static_cast<UINT>(id), EN_CHANGE, [this, id] { StoreNumber(id); });
    onControl(idNumFormat, CBN_EDITCHANGE, [this] {
        if (const int c = Current(); c >= 0 && !m_showing)
            m_options->m_aColInfo[static_cast<std::size_t>(c)].m_strNumFormat =
                qobject_cast<QComboBox*>(item(idNumFormat))->currentText().toStdString();
    });
    onControl(idNumFormat, CBN_SELCHANGE, [this] {
        if (const int c = Current(); c >= 0 && !m_showing)
            m_options->m_aColInfo[static_cast<std::size_t>(c)].m_strNumFormat =
                qobject_cast<QComboBox*>(item(idNumFormat))->currentText().toStdString();
    });
    onControl(idAlign, CBN_SELCHANGE, [this] {
        if (const int c = Current(); c >= 0 && !m_showing)
            m_options->m_aColInfo[static_cast<std::size_t>(c)].m_nAlign = qobject_cast<QComboBox*>(item(idAlign))->currentIndex();
    });
    onControl(idHeaderFontButton, BN_CLICKED, [this] { ChooseFont(0); });
    onControl(idRecordFontButton, BN_CLICKED, [this] { ChooseFont(1); });
    onControl(idSumFontButton, BN_CLICKED, [this] { ChooseFont(2); });
    m_chooseFont = [this](std::string& font) {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, FontFromText(font), this);
        if (ok)
            font = FontText(chosen, font);
        return ok;
    };
}

int CVelRpPrintGridKolumnyPage::Current() const
{
    const QListWidgetItem* row = m_printed ? m_printed->currentItem() : nullptr;
    if (!row || !m_options)
        return -1;
    const int c = row->data(Qt::UserRole).toInt();
    if (c < 0 || static_cast<std::size_t>(c) >= m_options->m_aColInfo.size())
        return -1;
    const int r = m_options->m_aColInfo[static_cast<std::size_t>(c)].m_nRow;
    return r >= 1 && static_cast<std::size_t>(r) <= m_options->m_aRowInfo.size() ? c : -1;
}

void CVelRpPrintGridKolumnyPage::Fill()
{
    if (!m_printed) {
        m_available = new QListWidget(this);
        m_available->setGeometry(units().toPixels(QRect(7, 22, 95, 84)));
        m_printed = new QListWidget(this);
        m_printed->setGeometry(units().toPixels(QRect(125, 22, 95, 86)));
        m_available->show();
        m_printed->show();
        connect(m_printed, &QListWidget::currentRowChanged, this, [this] { ShowCurrent(); });
        connect(m_available, &QListWidget::itemDoubleClicked, this, [this] { Apply(&ColumnLayout::Add, true); });
        connect(m_printed, &QListWidget::itemDoubleClicked, this, [this] { Apply(&ColumnLayout::Remove); });
        auto* format = qobject_cast<QComboBox*>(item(idNumFormat));
        format->addItems({"0.", "0.0", "0.00", "0.000", "0.0000"});
        qobject_cast<QComboBox*>(item(idAlign))->addItems({"do lewej", "do środka", "do prawej"});
        const struct {
            int spin, maximum;
        } ranges[] = {{idWidthSpin, 200}, {idHeightHSpin, 50}, {idHeightRSpin, 100}, {idHeightSSpin, 50}, {idIndentSpin, 200}};
        for (const auto& [spin, maximum] : ranges)
            ui::sendMessage(item(spin), ui::UDM_SETRANGE32, 0, maximum);
        // Row and position change only through the buttons.
        for (int spin : {idRowSpin, idPositionSpin})
            item(spin)->hide();
    }
    const QSignalBlocker quietPrinted(m_printed), quietAvailable(m_available);
    m_printed->clear();
    m_available->clear();
    ColumnLayout layout(*m_options);
    for (int c : layout.Printed()) {
        auto* row = new QListWidgetItem(QString::fromStdString(layout.PrintedText(c)), m_printed);
        row->setData(Qt::UserRole, c);
    }
    for (int c : layout.Available()) {
        auto* row = new QListWidgetItem(QString::fromStdString(m_options->m_aColInfo[static_cast<std::size_t>(c)].m_strFieldName), m_available);
        row->setData(Qt::UserRole, c);
    }
}

void CVelRpPrintGridKolumnyPage::Select(int column)
{
    for (int i = 0; i < m_printed->count(); ++i)
        if (m_printed->item(i)->data(Qt::UserRole).toInt() == column) {
            m_printed->setCurrentRow(i);
            ShowCurrent();
            return;
        }
}

void CVelRpPrintGridKolumnyPage::ShowCurrent()
{
    const int c = Current();
    m_showing = true;
    const auto set = [&](int id, const std::string& text) {
        if (QLineEdit* edit = Edit(*this, id))
            edit->setText(QString::fromStdString(text));
    };
    const auto label = [&](int id, const std::string& text) {
        if (auto* caption = qobject_cast<QLabel*>(item(id)))
            caption->setText(QString::fromStdString(text));
        else if (auto* group = qobject_cast<QGroupBox*>(item(id)))
            group->setTitle(QString::fromStdString(text));
        else if (auto* box = qobject_cast<QAbstractButton*>(item(id)))
            box->setText(QString::fromStdString(text));
    };
    auto* format = qobject_cast<QComboBox*>(item(idNumFormat));
    auto* align = qobject_cast<QComboBox*>(item(idAlign));
    if (c >= 0) {
        const PRINT_GRID_COL_INFO& column = m_options->m_aColInfo[static_cast<std::size_t>(c)];
        const PRINT_GRID_ROW_INFO& row = m_options->m_aRowInfo[static_cast<std::size_t>(column.m_nRow - 1)];
        set(idHeader, column.m_strHeaderExpr);
        set(idRow, std::to_string(column.m_nRow));
        set(idPosition, std::to_string(column.m_nPosInRow));
        set(idWidth, std::to_string(column.m_nWidth));
        set(idHeightH, std::to_string(row.m_nRowHeightH));
        set(idHeightR, std::to_string(row.m_nRowHeightR));
        set(idHeightS, std::to_string(row.m_nRowHeightS));
        set(idIndent, std::to_string(row.m_nRowIndent));
        format->setEditText(QString::fromStdString(column.m_strNumFormat));
        align->setCurrentIndex(std::clamp(column.m_nAlign, 0, 2));
        label(idHeaderFont, FontDescription(column.m_strFontH));
        label(idRecordFont, FontDescription(column.m_strFontR));
        label(idSumFont, FontDescription(column.m_strFontS));
        label(idColumnGroup, "Parametry kolumny '" + column.m_strFieldName + "'");
        label(idRowGroup, "Parametry wiersza " + std::to_string(column.m_nRow));
    } else {
        for (int id : {idHeader, idRow, idPosition, idWidth, idHeightH, idHeightR, idHeightS, idIndent})
            set(id, "");
        format->setEditText({});
        align->setCurrentIndex(-1);
        for (int id : {idHeaderFont, idRecordFont, idSumFont})
            label(id, "");
        label(idColumnGroup, "Parametry kolumny ''");
        label(idRowGroup, "Parametry wiersza ");
    }
    for (int id : {idHeader, idWidth, idHeightH, idHeightR, idHeightS, idIndent, idNumFormat, idAlign, idHeaderFontButton,
                   idRecordFontButton, idSumFontButton, idRow, idPosition, idRowSpin, idPositionSpin, idWidthSpin,
                   idHeightHSpin, idHeightRSpin, idHeightSSpin, idIndentSpin})
        if (QWidget* widget = item(id))
            widget->setEnabled(c >= 0);
    m_showing = false;
}

// Showing a column fills the edits without storing anything; the user's typing stores.
void CVelRpPrintGridKolumnyPage::StoreNumber(int id)
{
    const int c = Current();
    if (m_showing || c < 0)
        return;
    PRINT_GRID_COL_INFO& column = m_options->m_aColInfo[static_cast<std::size_t>(c)];
    PRINT_GRID_ROW_INFO& row = m_options->m_aRowInfo[static_cast<std::size_t>(column.m_nRow - 1)];
    const std::string text = Edit(*this, id)->text().toStdString();
    if (id == idHeader) {
        column.m_strHeaderExpr = text;
        return;
    }
    const int value = std::atoi(text.c_str());
    switch (id) {
    case idWidth: column.m_nWidth = std::clamp(value, 0, 200); break;
    case idHeightH: row.m_nRowHeightH = std::clamp(value, 0, 50); break;
    case idHeightR: row.m_nRowHeightR = std::clamp(value, 0, 50); break;
    case idHeightS: row.m_nRowHeightS = std::clamp(value, 0, 50); break;
    case idIndent: row.m_nRowIndent = std::clamp(value, 0, 200); break;
    default: break;
    }
}

void CVelRpPrintGridKolumnyPage::Apply(bool (ColumnLayout::*operation)(int), bool fromAvailable)
{
    QListWidget* list = fromAvailable ? m_available : m_printed;
    const QListWidgetItem* row = list ? list->currentItem() : nullptr;
    if (!row)
        return;
    const int column = row->data(Qt::UserRole).toInt();
    const int index = list->currentRow();
    ColumnLayout layout(*m_options);
    if (!(layout.*operation)(column))
        return;
    Fill();
    if (fromAvailable) {
        m_available->setCurrentRow(std::min(index, m_available->count() - 1));
        Select(column);
    } else if (operation == &ColumnLayout::Remove) {
        m_printed->setCurrentRow(std::min(index, m_printed->count() - 1));
    } else {
        Select(column);
    }
    ShowCurrent();
}

void CVelRpPrintGridKolumnyPage::ChooseFont(int which)
{
    const int c = Current();
    if (c < 0 || !m_chooseFont)
        return;
    PRINT_GRID_COL_INFO& column = m_options->m_aColInfo[static_cast<std::size_t>(c)];
    std::string& font = which == 0 ? column.m_strFontH : which == 1 ? column.m_strFontR : column.m_strFontS;
    if (m_chooseFont(font))
        ShowCurrent();
}

void CVelRpPrintGridKolumnyPage::Load()
{
    if (!m_options || !isCreated())
        return;
    Fill();
    if (m_printed->count() > 0)
        m_printed->setCurrentRow(0);
    ShowCurrent();
}

bool CVelRpPrintGridKolumnyPage::Save()
{
    if (!m_options || !isCreated())
        return true;
    for (int i = 0; i < m_printed->count(); ++i)
        m_options->m_aColInfo[static_cast<std::size_t>(m_printed->item(i)->data(Qt::UserRole).toInt())].m_bVisible = 1;
    for (int i = 0; i < m_available->count(); ++i)
        m_options->m_aColInfo[static_cast<std::size_t>(m_available->item(i)->data(Qt::UserRole).toInt())].m_bVisible = 0;
    return true;
}

} // namespace qx::print
