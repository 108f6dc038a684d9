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

#include <cstdint>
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
    // The field holds the RTF; its recordset outlives the dialog.
    CRichEditDlg(UINT templateId, UINT richEditId, ado::Field* field, QWidget* parent);
    CRichEditDlg(const char* templateName, UINT richEditId, ado::Field* field, QWidget* parent);

    void SetRTFField(ado::Field* field);
    QTextEdit* RichEdit() const { return m_RichEdit; }
    CVelToolBar* ToolBar() const { return m_ToolBar; }
    // Runs a tool-bar command as its button does.
    void RunCommand(UINT id);
    // 1 pressed, 0 not, 2 indeterminate, as the button shows it; -1 when it is disabled.
    int CommandState(UINT id);

    // Reads the field's RTF into the control through the stream (a null field or an empty one
    // changes nothing); `prepare` lets PrepareStream see the stream first.
    virtual void LoadFromDB(ado::Field* field, int prepare);
    // Writes the control's RTF into the field through a new stream; a failure leaves the field as it
    // was and SaveFailed() true.
    virtual void SaveToDB(ado::Field* field);
    // The control's reads from and writes to the work stream: the stream's result, the bytes moved
    // in *done.
    virtual DWORD OnStreamIn(std::uint8_t* buffer, long size, long* done);
    virtual DWORD OnStreamOut(std::uint8_t* buffer, long size, long* done);
    // Adjusts a loaded stream before the control reads it.
    virtual void PrepareStream(qx::com::ComPtr<IStream>) {}

    // The control's streaming callbacks; the cookie is the dialog.
    static DWORD StreamInCallback(std::uintptr_t cookie, std::uint8_t* buffer, long size, long* done);
    static DWORD StreamOutCallback(std::uintptr_t cookie, std::uint8_t* buffer, long size, long* done);

    bool SaveFailed() const { return m_bSaveFailed; }

protected:
    bool onInitDialog() override;
    void SubclassControls() override;
    void OnLoadData(CFlgDataExchange& dx) override;
    void OnSaveData(CFlgDataExchange& dx) override;
    // The buttons' states through the dialog's command routing, as the idle time updates them.
    void OnKickIdle();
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
    ado::Field* m_pField = nullptr;
    std::map<UINT, QAction*> m_Actions;

private:
    void RegisterUpdates();
    bool m_bSaveFailed = false;
};

} // namespace qx::controls
