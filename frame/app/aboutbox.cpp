/*
 * Builds the about box from a template in code and fills it from the host's program information.
 * The constructor registers the template, takes the skin and the version text from the instance
 * and ties each link to the address it opens. Once the dialog is initialised, the title, the
 * version field and the picture are filled in. Whatever the host does not provide is passed over,
 * so the box also works without an instance.
 */
#include "frame/app/aboutbox.h"

#include "controls/dialogs/dialogtemplates.h"
#include "controls/views/hyperlink.h"
#include "controls/views/shellopen.h"
#include "framework/app/windowhelpers.h"
#include "framework/app/winapp.h"
#include "interfaces/login.h"
#include "platform/ui/styles.h"
#include "platform/ui/window.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

namespace quillon {

namespace {

// The maker's contact data.
constexpr const char* kAddress = "Velmora QX sp. z o.o.\nul. Przykładowa 12\n30-001 Kraków";
constexpr const char* kOfficePhone = "+48 12 345 67 80";
constexpr const char* kSalesPhone = "+48 12 345 67 81";
constexpr const char* kSupportPhone = "+48 12 345 67 82";
constexpr const char* kFax = "+48 12 345 67 89";
constexpr const char* kMailAddress = "biuro@velmora.example";
constexpr const char* kSupportMailAddress = "pomoc@velmora.example";
constexpr const char* kWebAddress = "www.velmora.example";
constexpr const char* kNotice = "Program jest chroniony prawem autorskim.";

// Each row gives the control's class, text, id, rectangle and style. The ids that other code looks
// up come from the class constants, and the band 13150 is named again in the constructor.
qx::ui::DialogTemplate aboutTemplate()
{
    constexpr DWORD visible = WS_CHILD | WS_VISIBLE;
    // The values are read-only edits rather than labels, so their text can be selected and copied.
    constexpr DWORD value = visible | WS_TABSTOP | ES_READONLY;
    return qx::ui::DialogTemplate{
        "Informacje",
        {276, 170},
        WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
        8,
        {
            {"vel_bkgnd", "", 13150, {0, 0, 276, 52}, visible},
            {"Static", "", CAboutBox::kPicture, {8, 6, 40, 40}, visible},
            {"Static", kAddress, 1031, {60, 8, 190, 34}, visible},
            {"Static", "Wersja:", 0xFFFF, {8, 60, 60, 8}, visible},
            {"Edit", "", CAboutBox::kVersion, {72, 58, 180, 12}, value},
            {"Static", "Telefony", 0xFFFF, {8, 76, 100, 8}, visible},
            {"Static", "• sekretariat:", 0xFFFF, {14, 88, 60, 8}, visible},
            {"Edit", kOfficePhone, 1032, {80, 86, 90, 12}, value},
            {"Static", "• dział handlowy:", 0xFFFF, {14, 100, 64, 8}, visible},
            {"Edit", kSalesPhone, 1022, {80, 98, 90, 12}, value},
            {"Static", "• pomoc techniczna:", 0xFFFF, {14, 112, 66, 8}, visible},
            {"Edit", kSupportPhone, 1030, {80, 110, 90, 12}, value},
            {"Static", "Faks:", 0xFFFF, {8, 124, 60, 8}, visible},
            {"Edit", kFax, 1024, {80, 122, 90, 12}, value},
            {"Static", "E-mail", 0xFFFF, {176, 76, 80, 8}, visible},
            {"vel_hyperlink", kMailAddress, CAboutBox::kMail, {176, 88, 96, 8}, visible | WS_TABSTOP},
            {"vel_hyperlink", kSupportMailAddress, CAboutBox::kSupportMail, {176, 100, 96, 8}, visible | WS_TABSTOP},
            {"Static", "WWW:", 0xFFFF, {176, 112, 80, 8}, visible},
            {"vel_hyperlink", kWebAddress, CAboutBox::kWeb, {176, 124, 96, 8}, visible | WS_TABSTOP},
            {"Static", kNotice, 13190, {8, 140, 180, 8}, visible},
            {"Button", "Zamknij", IDCANCEL, {218, 150, 50, 14}, visible | WS_TABSTOP | BS_DEFPUSHBUTTON},
        }};
}

// What each link opens: the links carry only the shown address.
struct AboutLink {
    UINT id;
    const char* address;
    // Put before the address when the link is opened, since the shown text has no scheme of its
    // own.
    const char* scheme;
};
// Both the handlers and the colours come from this table. A new link needs a row here and a
// control with the same id in the template; without the row it gets neither.
constexpr AboutLink kLinks[] = {
    {CAboutBox::kMail, kMailAddress, "mailto:"},
    {CAboutBox::kSupportMail, kSupportMailAddress, "mailto:"},
    {CAboutBox::kWeb, kWebAddress, "http://"},
};

// Blue, red under the mouse (COLORREF values).
constexpr qx::controls::COLORREF kLinkColor = 0xFF0000;
// COLORREF keeps red in the lowest byte and blue in the third, the reverse of the usual RRGGBB
// notation.
constexpr qx::controls::COLORREF kLinkHoverColor = 0x0000FF;

} // namespace

// The base gets only the template's number; the template itself is registered in the body under
// the same number written as text, so the two must change together.
CAboutBox::CAboutBox(IFlgInstance* instance, QWidget* parent) : CFlgDialog(kTemplate, parent), m_pInstance(instance)
{
    qx::controls::RegisterDialogTemplate("#13022", aboutTemplate());
    // The id of the background band in the template above.
    SetColorWindowBkgnd(13150);
    qx::com::ComPtr<IFlgSkin> skin;
    if (instance && SUCCEEDED(instance->QueryInterface(IFlgSkin::iid, skin.putVoid()))) SetSkin(skin);
    qx::com::ComPtr<ILoginParams2> params;
    qx::com::ComPtr<IProgInfo2> info;
    // Each step runs only if the one before succeeded. If one fails, the version text stays empty,
    // and so does its field.
    if (instance && SUCCEEDED(instance->QueryInterface(ILoginParams2::iid, params.putVoid())) &&
        SUCCEEDED(params->GetProgInfo(info.put())) && info) {
        // The call fills seven values, of which only name and version are shown: "Program" and
        // "1.2" give "Program (1.2)".
        long parts[4] = {};
        qx::com::Bstr version;
        qx::com::Bstr database;
        qx::com::Bstr name;
        if (SUCCEEDED(info->GetVersions(&parts[0], &parts[1], &parts[2], &parts[3], &version, &database, &name)))
            m_strVersion = name.str() + " (" + version.str() + ")";
    }
    // The handler keeps its own copy of the row; the pointers in it refer to string literals,
    // which live as long as the program.
    for (const AboutLink& link : kLinks)
        addHandler(link.id, link.id, qx::ui::notifyCommandCode(qx::controls::HLN_ACTIVATE),
                   [this, link](qx::ui::CommandMessage& m) {
                       // A probe only asks whether the command has a handler, so it must not open
                       // anything.
                       if (m.probeOnly) return true;
                       qx::controls::ShellOpen(std::string(link.scheme) + link.address);
                       // Handled: the link opens nothing of its own.
                       if (m.notifyResult) *m.notifyResult = 1;
                       return true;
                   });
}

// A link whose control is not found is skipped, and the others still get their colours.
void CAboutBox::SubclassControls()
{
    for (const AboutLink& link : kLinks)
        if (QWidget* control = item(static_cast<int>(link.id)))
            qx::ui::sendMessage(control, qx::controls::HLM_SETCOLORS, kLinkColor, kLinkHoverColor);
}

bool CAboutBox::onInitDialog()
{
    // The base goes first, so that the controls looked up below are there; its result is returned
    // unchanged.
    const bool result = CFlgDialog::onInitDialog();
    qx::com::ComPtr<IFlgText> texts;
    qx::com::Bstr program;
    // Text 0 serves as the program's name. If it is missing or empty, the title from the template
    // stays.
    if (m_pInstance && SUCCEEDED(m_pInstance->QueryInterface(IFlgText::iid, texts.putVoid())) &&
        SUCCEEDED(texts->GetText(0, &program)) && !program.empty())
        setWindowTitle(QString::fromStdString(program.str() + " - informacje"));
    // The cast gives null for a missing control or one of another class, and the field is then
    // left alone.
    if (auto* version = qobject_cast<QLineEdit*>(item(kVersion))) version->setText(QString::fromStdString(m_strVersion));
    // The skin's picture is larger than its place: shown whole, scaled down.
    if (auto* picture = qobject_cast<QLabel*>(item(kPicture)))
        picture->setPixmap(qx::app::RtGetSkinBitmap(10002, -1).scaled(picture->size(), Qt::KeepAspectRatio,
                                                                        Qt::SmoothTransformation));
    return result;
}

} // namespace quillon
