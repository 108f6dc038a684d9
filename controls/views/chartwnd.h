#pragma once
// A business chart on a static control: values by group and index shown as vertical bars,
// horizontal bars or a pie, with an optional title band (the top tenth) and legend band (the
// bottom tenth). Values come one by one, from a recordset or from a query; index labels may be
// month names counted back from a last month. The context menu may switch the kind.

#include "controls/core/subclasswnd.h"

#include <QtCore/QRect>
#include <QtGui/QFont>

#include <map>
#include <memory>
#include <string>
#include <vector>

class QMenu;
class QPainter;

namespace qx::ado {
class Connection;
class Recordset;
} // namespace qx::ado

namespace qx::controls {

constexpr UINT ID_CHART_VBAR = 3016;
constexpr UINT ID_CHART_HBAR = 3017;
constexpr UINT ID_CHART_PIE = 3018;

class QV_EXPORT CChartWnd : public CSubclassWnd {
public:
    enum Kind : int { KIND_HBAR = 2, KIND_VBAR = 3, KIND_PIE = 4 };

    // The kind is taken from bits 16 to 23 of the style.
    CChartWnd(DWORD style, int title, int legend, int kindMenu, const char* titleText);
    // Vertical bars.
    CChartWnd(int title, int legend, int kindMenu, const char* titleText);
    ~CChartWnd() override;

    // Makes a static control for the chart, or takes one a dialog holds.
    bool Create(QWidget* parent, const QRect& rect, int id, DWORD style = WS_CHILD | WS_VISIBLE);
    bool SubclassWindow(QWidget* control);

    virtual void SetGraphData(int index, int group, double value);
    virtual void SetHeaderText(int group, const char* text);
    virtual void SetIndexText(int index, const char* text);
    virtual void SetTitle(const char* text);
    // Labels the group's items, last to first, with the months counting back from the last one.
    virtual void SetMonthsIndexes(int group, int lastMonth, int shortNames);
    void AddLabel(const std::string& label);
    // Group numbers in the data count from 1; without a group field everything is group 0.
    void SetGraphDataRecordset(std::shared_ptr<ado::Recordset> recordset, const std::string& groupField,
                               const std::string& indexField, const std::string& valueField);
    // The caller's own query, read-only.
    void SetGraphSQL(std::shared_ptr<ado::Connection> connection, const std::string& sql, const std::string& groupField,
                     const std::string& indexField, const std::string& valueField);

    int GetKind() const { return m_nKind; }
    void SetKind(int kind);
    std::string IndexText(int group, int index) const;
    const std::map<int, std::map<int, double>>& Values() const { return m_values; }
    const std::string& Title() const { return m_strTitle; }

    // The bands in the window's client area.
    QRect TitleRect() const;
    QRect DisplayRect() const;
    QRect LegendRect() const;

    bool windowProc(QEvent* event) override;

protected:
    // Shows the kind menu and returns the chosen command (0 for none).
    virtual UINT TrackMenu(QMenu& menu, QPoint point);
    // The kind menu's commands: pie, vertical bars, horizontal bars.
    void OnChartPie();
    void OnChartVBar();
    void OnChartHBar();

private:
    void Init(int kind, const char* titleText);
    QRect Band(int topPercent, int bottomPercent) const;
    void Repaint();
    void PaintBands(QPainter& painter);
    void PaintDisplay(QPainter& painter, const QRect& area);
    void PaintBars(QPainter& painter, const QRect& area, bool horizontal);
    void PaintPie(QPainter& painter, const QRect& area);
    QString Label(int group, int index) const;
    void OnContextMenu(QPoint point);

    int m_bLegend = 0;
    int m_bTitle = 0;
    int m_nTitleHeight = 0;
    int m_nLegendHeight = 0;
    int m_bKindMenu = 0;
    int m_nKind = KIND_VBAR;
    std::string m_strTitle;
    std::string m_strDisplayFont = "Arial CE";
    std::map<int, std::map<int, double>> m_values;
    std::map<int, std::map<int, std::string>> m_annotations;
    std::map<int, std::string> m_headers;
    std::vector<std::string> m_labels;
};

} // namespace qx::controls
