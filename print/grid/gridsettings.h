#pragma once
// The settings of a list printout, "Ustawienia wydruku tabeli": three pages on a tab control
// ("Nagłówek i stopka", "Wygląd", "Kolumny") over options the caller owns; each page saves its
// controls into them when it is left and on OK, and a page whose data is wrong stays in front.
// Behind the appearance page: "Sumowane kolumny", "Opcje sumowania dla kolumny" and "Ramki".

#include "platform/ui/dialog.h"
#include "print/grid/gridprintparams.h"

#include <QtCore/QPointer>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QTabWidget>

#include <vector>

namespace qx::print {

class ColumnLayout;
class CVelDateCombo;
class CVelFrameLinesCtrl;

// A page hosted by the tab control: a child dialog that loads and saves its controls.
class MIRREL_EXPORT CVelPropertyPage : public ui::Dialog {
public:
    using ui::Dialog::Dialog;
    // The controls from the options.
    virtual void Load() = 0;
    // The controls into the options; false, after telling the user why, keeps the page in front.
    virtual bool Save() = 0;
};

// Pages switched by mouse and by the keys of the tabs (Ctrl+Page Up/Down, Ctrl+Tab while the tabs
// hold the focus); leaving a page so saves it, SetActivePage switches without. Pages are addressed
// by index in tab order or by pointer; they are not owned.
class MIRREL_EXPORT CVelTabCtrl : public QTabWidget {
public:
    explicit CVelTabCtrl(QWidget* parent = nullptr);
    // A template id of 0 creates the page from its own template; a title of null takes the page's
    // caption. Without create the page must already have its window. 1, or 0 when it cannot be added.
    int InsertPage(int index, CVelPropertyPage* page, UINT templateId = 0, const char* title = nullptr, bool create = true);
    int AddPage(CVelPropertyPage* page, UINT templateId = 0, const char* title = nullptr, bool create = true);
    // Takes the page off its tab; with destroy its window goes too. 0 for an index without a page.
    int RemovePage(int index, bool destroy);
    int RemovePage(CVelPropertyPage* page, bool destroy) { return RemovePage(GetPageIndex(page), destroy); }
    int GetItemCount() const { return count(); }
    int GetCurSel() const { return currentIndex(); }
    CVelPropertyPage* GetPage(int index) const;
    int GetPageIndex(const CVelPropertyPage* page) const;
    CVelPropertyPage* GetActivePage() const { return GetPage(GetCurSel()); }
    bool SetActivePage(int index);
    bool SetActivePage(CVelPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }
    int ActivateNextPage();
    int ActivatePrevPage();
    // Lays the page over the display area; with show it is shown and, unless the tabs hold the
    // focus, the focus goes to its first control.
    void PositionPage(CVelPropertyPage* page, bool show);
    // Loads or saves every page in order; the first that refuses comes to the front (false). The
    // refusal is the dialog's to act on: its OK stays open (throwing has no other use here).
    bool UpdateDataOnAllPages(bool save = true, bool throwOnFailure = true);

protected:
    bool event(QEvent* event) override;

private:
    // The keys' switch: the page left saves, the page entered loads, then it is shown; false when
    // the page left refuses.
    bool StepPage(int step);

    std::vector<CVelPropertyPage*> m_pages;
    int m_shown = 0;
    bool m_switching = false;
};

class MIRREL_EXPORT CVelRpPrintGridTytulyPage : public CVelPropertyPage {
public:
    enum : int {
        idStandardHeader = 6819, idShowTitle1 = 6774, idTitle1 = 6775, idShowTitle2 = 6776, idTitle2 = 6777,
        idDefaultFirm = 6813, idFirm = 6814, idShowDate = 6815, idDate = 6816, idDefaultFooter = 6817, idFooter = 6818,
    };
    explicit CVelRpPrintGridTytulyPage(PRINT_GRID_PARAMS* options);
    void Load() override;
    bool Save() override;
    void UpdateEnabled();

private:
    PRINT_GRID_PARAMS* m_options;
};

class MIRREL_EXPORT CVelRpPrintGridOgolnePage : public CVelPropertyPage {
public:
    enum : int {
        idSumNone = 15548, idSumEnd = 15549, idSumFolioNoCarry = 15550, idSumFolio = 15551, idSumColumns = 6792,
        idStretchHeaders = 6811, idStretchRecords = 6812, idFitNone = 15542, idFitColumns = 15545, idFitPage = 15546,
        idHeaderFrame = 6807, idRecordFrame = 6808, idSumFrame = 6809, idHeaderFrameEdit = 6804,
        idRecordFrameEdit = 6805, idSumFrameEdit = 6806,
    };
    explicit CVelRpPrintGridOgolnePage(PRINT_GRID_PARAMS* options);
    void Load() override;
    bool Save() override;
    CVelFrameLinesCtrl* Frame(int id) const;

private:
    void EditFrame(int preview);
    PRINT_GRID_PARAMS* m_options;
};

class MIRREL_EXPORT CVelRpPrintGridSumowaneDlg : public ui::Dialog {
public:
    enum : int { idColumns = 6793, idOptions = 15580 };
    CVelRpPrintGridSumowaneDlg(std::vector<PRINT_GRID_COL_INFO>* columns, QWidget* parent = nullptr);
    QListWidget* List() const { return m_list; }
    void OnOptions();

protected:
    bool onInitDialog() override;
    void onOK() override;

private:
    std::vector<PRINT_GRID_COL_INFO>* m_columns;
    QPointer<QListWidget> m_list;
};

class MIRREL_EXPORT CVelRpPrintGridOpcjeSumyDlg : public ui::Dialog {
public:
    enum : int { idName = 15581, idFunction = 15582, idExpression = 15588 };
    static constexpr const char* kBadReference = "W wyrażeniu znajduje się odwołanie do kolumny o nieprawidłowym numerze.";
    CVelRpPrintGridOpcjeSumyDlg(PRINT_GRID_COL_INFO* column, int columns, QWidget* parent = nullptr);
    // Every "#" followed by a column number from 0 to columns - 1.
    static bool ReferencesValid(const std::string& expression, int columns);

protected:
    bool onInitDialog() override;
    void onOK() override;

private:
    PRINT_GRID_COL_INFO* m_column;
    int m_columns;
};

class MIRREL_EXPORT CVelRpPrintGridKolumnyPage : public CVelPropertyPage {
public:
    enum : int {
        idRefill = 15554, idAvailable = 6823, idAdd = 6827, idRemove = 6826, idPrinted = 6820, idUp = 6821,
        idDown = 6822, idSplit = 6824, idJoin = 6825, idColumnGroup = 15553, idHeader = 15570, idRow = 15555,
        idPosition = 15558, idWidth = 15568, idHeaderFont = 15541, idHeaderFontButton = 6828, idRecordFont = 15543,
        idRecordFontButton = 15540, idSumFont = 15547, idSumFontButton = 15544, idNumFormat = 15569, idAlign = 15552,
        idRowGroup = 6829, idHeightH = 15557, idHeightR = 15564, idHeightS = 15566, idIndent = 15562,
        idRowSpin = 15556, idPositionSpin = 15559, idWidthSpin = 15561, idHeightHSpin = 15560, idHeightRSpin = 15565,
        idHeightSSpin = 15567, idIndentSpin = 15563,
    };
    CVelRpPrintGridKolumnyPage(PRINT_GRID_PARAMS* options, const GridSource* grid, int gridType, int numericFlags,
                               int currencyFlags, int totalsFlags);
    void Load() override;
    bool Save() override;
    QListWidget* PrintedList() const { return m_printed; }
    QListWidget* AvailableList() const { return m_available; }
    // The column of the selected printed item; -1 without one.
    int Current() const;
    void Select(int column);
    // Runs the font dialog for a font text; false when the user cancelled.
    using FontChooser = std::function<bool(std::string& font)>;
    void SetFontChooser(FontChooser chooser) { m_chooseFont = std::move(chooser); }

protected:
    bool onInitDialog() override;

private:
    void Fill();
    static void SelectRow(QListWidget* list, int row);
    void ShowCurrent();
    void StoreNumber(int id);
    void Apply(bool (ColumnLayout::*operation)(int), bool fromAvailable = false);
    void ChooseFont(int which);

    PRINT_GRID_PARAMS* m_options;
    const GridSource* m_grid;
    int m_gridType, m_numericFlags, m_currencyFlags, m_totalsFlags;
    QPointer<QListWidget> m_printed;
    QPointer<QListWidget> m_available;
    bool m_showing = false;
    FontChooser m_chooseFont;
};

class MIRREL_EXPORT CVelRpPrintGridUstawieniaDlg : public ui::Dialog {
public:
    enum : int { idTabs = 6810 };
    CVelRpPrintGridUstawieniaDlg(PRINT_GRID_PARAMS* options, const GridSource* grid, int gridType, int numericFlags,
                                 int currencyFlags, int totalsFlags, QWidget* parent = nullptr);
    ~CVelRpPrintGridUstawieniaDlg() override;
    CVelTabCtrl* Tabs() const { return m_tabs; }
    CVelRpPrintGridTytulyPage& TitlesPage() { return m_titles; }
    CVelRpPrintGridOgolnePage& LookPage() { return m_look; }
    CVelRpPrintGridKolumnyPage& ColumnsPage() { return m_columns; }

protected:
    bool onInitDialog() override;
    void onOK() override;
    void onDestroy() override;

private:
    // The pages' windows go before the tab control that holds them; their objects stay.
    void ReleasePages();

    CVelRpPrintGridTytulyPage m_titles;
    CVelRpPrintGridOgolnePage m_look;
    CVelRpPrintGridKolumnyPage m_columns;
    QPointer<CVelTabCtrl> m_tabs;
};

// Font texts ("height;width;…;face"): the short description "Face 8BIUS" and the Qt font.
MIRREL_EXPORT std::string FontDescription(const std::string& font);
MIRREL_EXPORT QFont FontFromText(const std::string& font);
MIRREL_EXPORT std::string FontText(const QFont& font, const std::string& previous);

} // namespace qx::print
