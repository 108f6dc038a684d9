// The host interfaces of the application object: each method forwards to a part of the application
// or to one of its virtual operations. A part that does not exist answers E_NOTIMPL.

#include "framework/app/winapp.h"

#include "framework/app/datafactory.h"
#include "framework/app/info.h"
#include "framework/app/parts.h"
#include "framework/app/repositories.h"
#include "framework/app/rights.h"
#include "controls/views/previewwnd.h"
#include "platform/base/profile.h"
#include "platform/com/com_error.h"

#include <QtCore/QMetaObject>
#include <QtCore/QThread>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>

namespace qx::app {

namespace {

// The part's answer, or E_NOTIMPL when the application has no such part.
template <class PartPointer, class Call>
HRESULT callPart(const PartPointer& part, Call&& call)
{
    // The call runs only when the pointer is set and gets the part by reference, so the lambdas
    // below need no null test of their own. Their result goes back unchanged, which means that an
    // E_NOTIMPL may also be the part's own answer.
    return part ? call(*part) : E_NOTIMPL;
}

} // namespace

// IFlgProgress

HRESULT CRtWinApp::XProgress::Start()
{
    return callPart(app(host()).m_pProgress, [&](auto& part) { return part.Start(); });
}
HRESULT CRtWinApp::XProgress::Stop()
{
    return callPart(app(host()).m_pProgress, [&](auto& part) { return part.Stop(); });
}
HRESULT CRtWinApp::XProgress::Init(const char* label, short minimum, short maximum)
{
    return callPart(app(host()).m_pProgress, [&](auto& part) { return part.Init(label, minimum, maximum); });
}
HRESULT CRtWinApp::XProgress::SetPos(std::uint32_t position)
{
    return callPart(app(host()).m_pProgress, [&](auto& part) { return part.SetPos(position); });
}
HRESULT CRtWinApp::XProgress::Clear()
{
    return callPart(app(host()).m_pProgress, [&](auto& part) { return part.Clear(); });
}
HRESULT CRtWinApp::XProgress::SetText(const char* text)
{
    // Adds to the part's text through AddText. The part's own SetText is reached by SetCaption
    // below, so the two names do not match across the interface and must not be swapped.
    return callPart(app(host()).m_pProgress, [&](auto& part) { return part.AddText(text); });
}
HRESULT CRtWinApp::XProgress::Update()
{
    return callPart(app(host()).m_pProgress, [&](auto& part) { return part.Update(); });
}

// Written out instead of using callPart because the null text is turned into an empty one first
// and the part's SetText has no say in the result: once the part exists the answer is S_OK.
HRESULT CRtWinApp::XProgress::SetCaption(const char* text)
{
    auto& progress = app(host()).m_pProgress;
    if (!progress) return E_NOTIMPL;
    progress->SetText(text ? text : "");
    return S_OK;
}

// The kind of sound asked for is ignored and the standard beep of Qt is played. The progress part
// does no work here, but its presence decides: an application without one stays silent and answers
// E_NOTIMPL.
HRESULT CRtWinApp::XProgress::Beep(UINT)
{
    if (!app(host()).m_pProgress) return E_NOTIMPL;
    QApplication::beep();
    return S_OK;
}

// IFlgSkin

HRESULT CRtWinApp::XSkin::GetBitmap(UINT index, int option, QPixmap* bitmap)
{
    // The skin methods hand their out-pointers on untested. Without a skin they are left
    // untouched, so a caller must look at the result before using the picture.
    return callPart(app(host()).m_pSkin, [&](auto& part) { return part.GetBitmap(index, option, bitmap); });
}
HRESULT CRtWinApp::XSkin::GetIcon(UINT index, QIcon* icon)
{
    return callPart(app(host()).m_pSkin, [&](auto& part) { return part.GetIcon(index, icon); });
}
HRESULT CRtWinApp::XSkin::Reserved5(UINT index, std::intptr_t first, std::intptr_t second)
{
    return callPart(app(host()).m_pSkin, [&](auto& part) { return part.Reserved5(index, first, second); });
}
HRESULT CRtWinApp::XSkin::GetImageList(UINT index, int imageWidth, std::vector<QPixmap>* images)
{
    return callPart(app(host()).m_pSkin, [&](auto& part) { return part.GetImageList(index, imageWidth, images); });
}
HRESULT CRtWinApp::XSkin::Reserved7(std::intptr_t first, std::intptr_t second)
{
    return callPart(app(host()).m_pSkin, [&](auto& part) { return part.Reserved7(first, second); });
}
HRESULT CRtWinApp::XSkin::Reserved8(std::intptr_t first, std::intptr_t second)
{
    return callPart(app(host()).m_pSkin, [&](auto& part) { return part.Reserved8(first, second); });
}
HRESULT CRtWinApp::XSkin::Reserved9(std::intptr_t first, std::intptr_t second)
{
    return callPart(app(host()).m_pSkin, [&](auto& part) { return part.Reserved9(first, second); });
}

// IFlgErrorRepository and IFlgEventRepository

HRESULT CRtWinApp::XError::GetRecordset(IDispatch** recordset)
{
    return callPart(app(host()).m_pErrorRepository, [&](auto& part) { return part.GetRecordset(recordset); });
}

HRESULT CRtWinApp::XError::AddError(const char* text, HRESULT error, REFGUID source, const char* detail)
{
    // The text, error, source and detail pass through unchanged. Without a repository nothing is
    // recorded at this point and E_NOTIMPL tells the caller so.
    return callPart(app(host()).m_pErrorRepository,
                    [&](auto& part) { return part.AddError(text, error, source, detail); });
}

HRESULT CRtWinApp::XError::Reserved5()
{
    return callPart(app(host()).m_pErrorRepository, [](auto& part) { return part.Reserved5(); });
}

// The exception among the repository methods: without a repository it answers S_OK instead of
// E_NOTIMPL, so a caller takes the missing part for success.
HRESULT CRtWinApp::XError::Reserved6()
{
    auto& repository = app(host()).m_pErrorRepository;
    return repository ? repository->Reserved6() : S_OK;
}

HRESULT CRtWinApp::XEvent::GetRecordset(IDispatch** recordset)
{
    return callPart(app(host()).m_pEventRepository, [&](auto& part) { return part.GetRecordset(recordset); });
}

HRESULT CRtWinApp::XEvent::AddEvent(const char* text, REFGUID source, const qx::com::Variant& unused)
{
    return callPart(app(host()).m_pEventRepository, [&](auto& part) { return part.AddEvent(text, source, unused); });
}

// IFlgText

HRESULT CRtWinApp::XText::GetText(long id, qx::com::Bstr* text)
{
    // The result is emptied before the identifier is looked at, so an unknown identifier gives an
    // empty text together with S_OK. Only 0 has a text, the program's name; a caller must test the
    // text and not the result to learn whether there was one.
    if (!text) return E_INVALIDARG;
    *text = qx::com::Bstr();
    if (id == 0) *text = qx::com::Bstr(app(host()).m_strProgramName);
    return S_OK;
}

// The object texts are not offered by this host. The out-pointer is left as it was, so its content
// means nothing after the call.
HRESULT CRtWinApp::XText::GetObjectText(const qx::com::Variant&, IUnknown*, qx::com::Bstr*)
{
    return E_NOTIMPL;
}

HRESULT CRtWinApp::XText::GetObjectTextSql(const qx::com::Variant&, qx::com::Bstr*)
{
    return E_NOTIMPL;
}

// IFlgPool

HRESULT CRtWinApp::XPool::RemoveObject(REFGUID key, REFIID iid, void** object)
{
    // An absent key gives S_FALSE, which SUCCEEDED accepts, and leaves the out-pointer untouched.
    // Callers should set the pointer to null beforehand or compare the result with S_OK.
    return app(host()).Pool().RemoveObject(key, iid, object);
}

HRESULT CRtWinApp::XPool::GetObject(REFGUID key, REFIID iid, void** object)
{
    return app(host()).Pool().GetObject(key, iid, object);
}

HRESULT CRtWinApp::XPool::AddObject(REFGUID key, IUnknown* object)
{
    // Adding under a key in use does not replace the object and still reports S_OK. To put another
    // object there, take the old one out with RemoveObject first.
    return app(host()).Pool().AddObject(key, object);
}

// IFlgDataFactory: slot 10 goes to the application data, which empties the pool first.

HRESULT CRtWinApp::XDataFactory::NewData(IFlgDataSetup* object) { return app(host()).m_pDataFactory->NewData(object); }
// The methods of this interface use the data factory directly, without the E_NOTIMPL answer of the
// optional parts: it has to exist before a client gets to call them.
HRESULT CRtWinApp::XDataFactory::ReadData(IFlgDataSetup* object)
{
    return app(host()).m_pDataFactory->ReadData(object);
}
HRESULT CRtWinApp::XDataFactory::InsertData(IFlgDataSetup* object)
{
    return app(host()).m_pDataFactory->InsertData(object);
}
HRESULT CRtWinApp::XDataFactory::UpdateData(IFlgDataSetup* object)
{
    return app(host()).m_pDataFactory->UpdateData(object);
}
HRESULT CRtWinApp::XDataFactory::DeleteData(IFlgDataSetup* object)
{
    return app(host()).m_pDataFactory->DeleteData(object);
}
HRESULT CRtWinApp::XDataFactory::RequeryData(IFlgDataSetup* object)
{
    return app(host()).m_pDataFactory->RequeryData(object);
}

HRESULT CRtWinApp::XDataFactory::OpenRecordset(IFlgDataSetup* object, long definition)
{
    return app(host()).m_pDataFactory->OpenRecordset(object, definition);
}

HRESULT CRtWinApp::XDataFactory::SetConnection(IDispatch* connection)
{
    // Goes through the application object and not to the factory like its neighbours. A direct
    // call would skip the emptying of the pool and leave objects there that were made under the
    // previous connection.
    return app(host()).SetConnection(connection);
}

HRESULT CRtWinApp::XDataFactory::GetDefaultConnection(IDispatch** connection)
{
    return app(host()).m_pDataFactory->GetDefaultConnection(connection);
}

HRESULT CRtWinApp::XDataFactory::GetConnection(long kind, IDispatch** connection)
{
    return app(host()).m_pDataFactory->GetConnection(kind, connection);
}

HRESULT CRtWinApp::XDataFactory::OpenConnection(IDispatch** connection)
{
    return app(host()).m_pDataFactory->OpenConnection(connection);
}

HRESULT CRtWinApp::XDataFactory::GetNewIdentifier(const char* table, long count, long* first)
{
    return app(host()).m_pDataFactory->GetNewIdentifier(table, count, first);
}

HRESULT CRtWinApp::XDataFactory::GetAssignedIdentifier(IFlgDataSetup* object, const char* definition,
                                                       const char* keyField, long temporaryKey, long* identifier)
{
    return app(host()).m_pDataFactory->GetAssignedIdentifier(object, definition, keyField, temporaryKey, identifier);
}

// IFlgInstance

long CRtWinApp::XInstance::IsProgIdEnabled(const char* progId)
{
    // The answer is a plain long and not an HRESULT, so SUCCEEDED must not be applied to it.
    return app(host()).IsProgIdEnabled(progId);
}

HRESULT CRtWinApp::XInstance::SelectConfigNode(const char* xpath, qx::xml::Node* node)
{
    return app(host()).SelectConfigNode(xpath, node);
}

HRESULT CRtWinApp::XInstance::RefreshAllServices(REFGUID clsid, long kind, const qx::com::Variant& id)
{
    CRtWinApp& application = app(host());
    // A call from the thread the application lives in has to run directly. Queued with a blocking
    // connection it would wait for an event loop that is itself waiting here, and neither would go
    // on.
    if (QThread::currentThread() == application.thread())
        return application.RefreshAllServices(clsid, kind, id);
    // The services rebuild windows, which only the windows' thread may touch: a worker's call (a long
    // task writing its operation log) runs there while the worker waits, so that the refresh and the
    // worker's next steps never use the office connection at the same time.
    HRESULT hr = E_UNEXPECTED;
    // The lambda may capture the arguments and hr by reference because the worker's stack frame
    // stays until the call has run. The windows' thread must be processing events, and the worker
    // must hold no lock that the refresh needs, or both stop. If the call is never delivered, hr
    // keeps E_UNEXPECTED.
    QMetaObject::invokeMethod(
        &application, [&] { hr = application.RefreshAllServices(clsid, kind, id); }, Qt::BlockingQueuedConnection);
    return hr;
}

HRESULT CRtWinApp::XInstance::GetParam(long kind, IDispatch** recordset)
{
    // The kind is cut to 32 bits, the width in which the parameter kinds are defined.
    return app(host()).GetParam(static_cast<std::int32_t>(kind), recordset);
}

// Reserved slots answer E_NOTIMPL without asking the application.
HRESULT CRtWinApp::XInstance::Reserved7() { return E_NOTIMPL; }
HRESULT CRtWinApp::XInstance::Reserved8() { return E_NOTIMPL; }
HRESULT CRtWinApp::XInstance::Reserved9() { return E_NOTIMPL; }

// The option is off for every caller; the application is not asked. QueryHostSwitch below, by
// contrast, hands its question on to the application.
HRESULT CRtWinApp::XInstance::QueryHostOption(VARIANT_BOOL* option)
{
    if (!option) return E_INVALIDARG;
    *option = VARIANT_FALSE;
    return S_OK;
}

HRESULT CRtWinApp::XInstance::CheckRight(long right, qx::com::Bstr* message)
{
    auto& session = app(host()).m_pInfo;
    // Without a session record there is nothing to check against: the right counts as granted and
    // the message is not touched. The namespace in front of the name is needed, since the bare
    // name would find this very method and not the free function.
    return session ? qx::app::CheckRight(*session, right, message) : S_OK;
}

HRESULT CRtWinApp::XInstance::ShowRightDenied(long right, QWidget* window)
{
    auto& a = app(host());
    // Without a session no right can be reported as denied, so nothing is shown and the call
    // counts as done.
    if (!a.m_pInfo) return S_OK;
    // The progress part is optional here and goes along as a plain pointer, null when the
    // application has none.
    return qx::app::ShowRightDenied(*a.m_pInfo, a.m_pProgress.get(), right, window);
}

// A record's preview is an XML text shown in the object previews: in those open, else in a new one.
HRESULT CRtWinApp::XInstance::ShowPreview(const qx::com::Variant& preview, const qx::com::Variant&, long)
{
    // Only a string is accepted; no other variant type is converted, not even one that could be
    // turned into text. The second and third arguments have no effect.
    if (preview.vt() != VT_BSTR)
        return E_INVALIDARG;
    // The block covers the showing as well as the parsing, so a base error raised by a view also
    // ends as E_INVALIDARG. The text is parsed before a window is touched: damaged XML opens no
    // empty preview.
    try {
        const qx::xml::Document object = qx::xml::Document::parse(preview.toText());
        if (qx::controls::CVelHtmlToolWnd::ExistsAny())
            qx::controls::CVelHtmlToolWnd::View(object, qx::com::Variant());
        else
            qx::controls::CVelHtmlToolWnd::ViewInNewWindow(this, QApplication::activeWindow(), object, qx::com::Variant());
    } catch (const qx::base::Error&) {
        // No XML: nothing the previews can show.
        return E_INVALIDARG;
    }
    return S_OK;
}

// The sense is the reverse of what one might expect: 0 means that at least one preview is open, 1
// that there is none.
long CRtWinApp::XInstance::GetPreviewState()
{
    return qx::controls::CVelHtmlToolWnd::ExistsAny() ? 0 : 1;
}
HRESULT CRtWinApp::XInstance::Reserved15() { return E_NOTIMPL; }
HRESULT CRtWinApp::XInstance::Reserved16() { return E_NOTIMPL; }
HRESULT CRtWinApp::XInstance::Reserved17() { return E_NOTIMPL; }

HRESULT CRtWinApp::XInstance::ShowTipAt(const char* title, const char* text, long x, long y)
{
    // Tips are shown by the progress part, so an application without one has none to show. The
    // position goes on as two plain longs.
    return callPart(app(host()).m_pProgress, [&](auto& part) { return part.ShowTipAt(title, text, x, y); });
}

HRESULT CRtWinApp::XInstance::ShowTip(const char* title, const char* text, QWidget* window)
{
    return callPart(app(host()).m_pProgress, [&](auto& part) { return part.ShowTip(title, text, window); });
}

// The application's operation works on local copies, so a value it assigns to an argument does not
// come back to the caller, whose variants are constant.
HRESULT CRtWinApp::XInstance::ExtensionCall(const qx::com::Variant& first, const qx::com::Variant& second, long value)
{
    qx::com::Variant firstCopy = first;
    qx::com::Variant secondCopy = second;
    return app(host()).ExtensionCall(firstCopy, secondCopy, value);
}

HRESULT CRtWinApp::XInstance::ExtensionCallEx(const qx::com::Variant& first, const qx::com::Variant& second,
                                              long value, long extra)
{
    qx::com::Variant firstCopy = first;
    qx::com::Variant secondCopy = second;
    return app(host()).ExtensionCallEx(firstCopy, secondCopy, value, extra);
}

// There is room for one request only: a second call overwrites the pair, whether or not the first
// was handled. Both texts are stored before the idle processing is woken, so that it finds them
// complete. S_OK means that the request was noted, not that it was carried out.
HRESULT CRtWinApp::XInstance::PostIdleRequest(const char* first, const char* second)
{
    auto& a = app(host());
    a.m_strIdleRequestFirst = first ? first : "";
    a.m_strIdleRequestSecond = second ? second : "";
    a.wakeIdle();
    return S_OK;
}

HRESULT CRtWinApp::XInstance::Reserved23()
{
    // The two idle notifications, this and the next, are for the progress part alone; the
    // application takes no part in them.
    return callPart(app(host()).m_pProgress, [](auto& part) { return part.FirstIdleNotification(); });
}

HRESULT CRtWinApp::XInstance::Reserved24()
{
    return callPart(app(host()).m_pProgress, [](auto& part) { return part.SecondIdleNotification(); });
}

// The value works in both directions. Its type on entry chooses how the entry is read, and its
// content goes to the reader too, so a caller prepares both: a VT_I4 of 5 asks for a number and
// passes 5 along, a VT_BSTR asks for a text.
HRESULT CRtWinApp::XInstance::GetProfileValue(const char* section, const char* entry, qx::com::Variant* value)
{
    if (!value || !section || !entry) return E_INVALIDARG;
    return qx::com::guarded([&]() -> HRESULT {
        auto& profile = app(host()).Profile();
        if (value->vt() == VT_I4) {
            *value = profile.readInt(section, entry, value->get<VT_I4>());
            return S_OK;
        }
        if (value->vt() == VT_BSTR) {
            *value = profile.readString(section, entry, value->get<VT_BSTR>().view());
            return S_OK;
        }
        // Any other type is refused, an empty variant included, and the value stays as it was.
        return E_FAIL;
    });
}

HRESULT CRtWinApp::XInstance::WriteProfileValue(const char* section, const char* entry, const qx::com::Variant& value)
{
    if (!section || !entry) return E_INVALIDARG;
    // The type is tested before the profile is opened, so a refused value leaves neither a changed
    // setting nor an entry in the error log.
    if (value.vt() != VT_I4 && value.vt() != VT_BSTR) return E_FAIL;
    try {
        auto& profile = app(host()).Profile();
        if (value.vt() == VT_I4) profile.writeInt(section, entry, value.get<VT_I4>());
        else profile.writeString(section, entry, value.get<VT_BSTR>().view());
        return S_OK;
    } catch (const qx::base::Error& error) {
        // A failed write is logged here, under a path such as "Section\Entry", and the caller gets
        // S_FALSE. That passes SUCCEEDED, so a program goes on without its setting; only a
        // comparison with S_OK reveals the loss.
        app(host()).LogError("Nie można zapisać ustawienia " + std::string(section) + "\\" + entry + ".", error.hr(),
                             error.what());
        return S_FALSE;
    }
}

// The remaining calls leave the answer to the application object, so a program changes them there
// and not in this class.
HRESULT CRtWinApp::XInstance::Reserved27(void* pointer) { return app(host()).Reserved27(pointer); }
HRESULT CRtWinApp::XInstance::GetFrame(IFlgFrame** frame) { return app(host()).GetFrame(frame); }
HRESULT CRtWinApp::XInstance::Reserved29(void* pointer) { return app(host()).Reserved29(pointer); }
HRESULT CRtWinApp::XInstance::ExtensionQuery() { return app(host()).ExtensionQuery(); }
HRESULT CRtWinApp::XInstance::QueryHostSwitch(VARIANT_BOOL* value) { return app(host()).QueryHostSwitch(value); }
HRESULT CRtWinApp::XInstance::Reserved32() { return E_NOTIMPL; }
HRESULT CRtWinApp::XInstance::IsEmbeddedStart() { return app(host()).IsEmbeddedStart(); }

} // namespace qx::app
