#pragma once
// A dialog that edits formatted text kept as RTF in one field of a recordset row: a rich-text
// control of the derived dialog's template, a tool bar with clipboard, undo, character and
// paragraph commands, and the text moved between the control and the field through a stream.

#include "controls/core/export.h"
#include "controls/dialogs/adofunctions.h"
#include "controls/dialogs/flgdialog.h"
#include "controls/views/tooltip.h"
#include "platform/com/com_ptr.h"
#include "platform/com/stream.h"

#include <map>
#include <string>

class QAction;
class QTextEdit;

namespace qx::controls {

enum RichEditCommand : UINT {
    ID_RE_FONT = 3000,
    ID_RE_BOLD = 3001,
    ID_RE_ITALIC = 3002,
    ID_RE_UNDERLINE = 3003,
    ID_RE_LEFT = 3004,
    ID_RE_CENTER = 3005,
    ID_RE_RIGHT = 3006,
    ID_RE_UNDO = 3007,
    ID_RE_REDO = 3009,
    ID_RE_BULLETS = 3010,
    ID_RE_NUMBERING = 3011,
    ID_RE_CUT = 3012,
    ID_RE_COPY = 3013,
    ID_RE_PASTE = 3014,
};

class QV_EXPORT CRichEditDlg : public CFlgDialog {
public:
    // The field `field` of the recordset's current row holds the RTF.
    CRichEditDlg(UINT templateId, UINT richEditId, RecordsetPtr recordset, std::string field, QWidget* parent);
    CRichEditDlg(const char* templateName, UINT richEditId, RecordsetPtr recordset, std::string field, QWidget* parent);

    void SetRTFField(RecordsetPtr recordset, std::string field);
    QTextEdit* RichEdit() const { return m_RichEdit; }
    CVelToolBar* ToolBar() const { return m_ToolBar; }
    // Runs a tool-bar command as its button does.
    void RunCommand(UINT id);
    // 1 pressed, 0 not, as the button shows it; -1 when it is disabled.
    int CommandState(UINT id);

    virtual void LoadFromDB(int prepare);
    // False when the text could not be written; the field then keeps its content.
    virtual bool SaveToDB();
    // Adjusts a loaded stream before the control reads it.
    virtual void PrepareStream(qx::com::ComPtr<IStream>) {}

protected:
    bool onInitDialog() override;
    void SubclassControls() override;
    void OnLoadData(CFlgDataExchange& dx) override;
    void OnSaveData(CFlgDataExchange& dx) override;
    void UpdateCommands();
    void ToggleCharacter(UINT id);
    void ChangeNumbering(bool bullets);
    void SetAlignment(Qt::Alignment alignment);
    void resizeEvent(QResizeEvent* event) override;
    // The tool bar across the top of the dialog, as wide as the dialog is.
    void RepositionBars();

    UINT m_nRichEditID;
    QTextEdit* m_RichEdit = nullptr;
    CVelToolBar* m_ToolBar = nullptr;
    qx::com::ComPtr<IStream> m_pStream;
    RecordsetPtr m_pRecordset;
    std::string m_strField;
    std::map<UINT, QAction*> m_Actions;
};

} // namespace qx::controls
