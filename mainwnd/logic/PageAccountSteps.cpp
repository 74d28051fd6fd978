// The page protocol's account steps: a completed login, the external-account check, the known page.
#include "mainwnd/logic/PageCommandProtocol.h"

#include "diag/Report.h"
#include "mainwnd/logic/CredentialPacking.h"
#include "mainwnd/logic/FieldNumber.h"
#include "mainwnd/logic/SecretFields.h"

namespace telvara {

namespace {

bool Contains(const std::string& address, std::string_view word)
{
    return address.find(word) != std::string::npos;
}

const char* PageName(PageId page)
{
    switch (page) {
    case PageId::LoginPage: return "the login page";
    case PageId::MainPage: return "the main page";
    case PageId::InnerFrame: return "the main page's inner frame";
    case PageId::RegistrationPage: return "the sign-up page";
    case PageId::TipsPage: return "the tips page";
    case PageId::StartupPage: return "the start-up page";
    }
    return "the page";
}

// A step that reads a page or hands it the account or the machine's identity runs only on a
// trusted document; otherwise nothing of it happens (nothing is stored from empty fields either).
bool Trusted(PageBridge& pages, PageId page, const char* step)
{
    if (pages.IsTrustedDocument(page))
        return true;
    Report(ReportLevel::Info, "%s skipped: %s does not show a page of a trusted origin\n", step, PageName(page));
    return false;
}

} // namespace

void PageCommandProtocol::LoginCompleted(const std::string& address)
{
    const PageId source = Contains(address, "$LOGIN_OK_MF") ? PageId::MainPage : PageId::LoginPage;
    if (!Trusted(m_pages, source, "the completed sign-in"))
        return;
    // Every field the sign-in needs, in one read of the page.
    std::vector<FormField> fields =
        m_pages.ReadPageFields(source, {"hidLoginFlag", "hidUserName", "hidUserPass", "hidRember", "hidAutoLogin",
                                        "hidThirdUID", "hidAccountLoginType"});
    fields.resize(7);
    const std::string loginFlag = std::move(fields[0].value);
    const std::string user = std::move(fields[1].value);
    const Secret password(std::move(fields[2].value));
    const std::string remember = std::move(fields[3].value);
    const std::string autoLogin = std::move(fields[4].value);
    const std::string externalId = std::move(fields[5].value);
    const std::string loginType = std::move(fields[6].value);

    // Without "remember" only the user name is kept. The account, the login time and autoLogin
    // go to setting.ini in one write.
    const bool keep = FieldNumber(remember) == 1;
    SignInRecord record;
    record.user = user;
    record.password = keep ? std::string_view(password.Reveal()) : std::string_view();
    record.externalId = keep ? std::string_view(externalId) : std::string_view();
    record.loginType = keep ? std::string_view(loginType) : std::string_view();
    record.time = m_hooks.now ? m_hooks.now() : CurrentLocalTime();
    record.autoLogin = autoLogin;
    SaveSignIn(m_settings, record, m_paths);
    if (m_hooks.accountSaved)
        m_hooks.accountSaved();
    m_window.StartTimer(kLoginCloseTimer, kLoginCloseDelayMs);
    // Nothing waits for LoadVXIndex's answer; SetMainLoginInfo still reaches the page after it.
    m_pages.PostScript(PageId::MainPage, "LoadVXIndex", {FieldNumber(loginFlag) == 2 ? "1" : "0", externalId, user});
    SetMainLoginInfo();
}

void PageCommandProtocol::SetMainLoginInfo()
{
    if (!Trusted(m_pages, PageId::MainPage, "SetMainLoginInfo"))
        return;
    const bool remembered =
        !m_settings.memberPass.empty() || !m_settings.memberUID.empty() || !m_settings.memberLoginType.empty();
    m_pages.CallScript(PageId::MainPage, "SetMainLoginInfo",
                       {m_settings.memberUser, m_settings.memberPass, remembered ? "1" : "0", ReadAutoLogin(m_paths),
                        m_identity.machineIdentifier, m_identity.sid, m_identity.tid, m_settings.memberLoginTime});
}

void PageCommandProtocol::ExternalLoginCheck(const std::string& address)
{
    const bool innerFrameWord = Contains(address, "$THIRD_BTN_LOGINCHECK_MAINFRAME");
    const bool mainPageWord = Contains(address, "$THIRD_BTN_LOGINCHECK_MF");
    const PageId source = innerFrameWord ? PageId::InnerFrame : mainPageWord ? PageId::MainPage : PageId::LoginPage;
    if (!Trusted(m_pages, source, "the external-account check"))
        return;
    std::vector<FormField> fields = m_pages.ReadPageFields(source, {"hidThirdURL", "hidThirdUID", "hidThirdUPass"});
    fields.resize(3);
    const FormField url = std::move(fields[0]);
    const FormField externalId = std::move(fields[1]);
    const FormField password = std::move(fields[2]);
    // The packed credential and its unpacked check hold the password: both are secrets.
    const Secret packed(PackCredential(externalId.value + password.value));
    const Secret check(UnpackCredential(packed.Reveal()));
    if (m_hooks.consoleLine) {
        m_hooks.consoleLine(FieldTraceText("hidThirdURL", url) + "|" + FieldTraceText("hidThirdUID", externalId) + "|" +
                            FieldTraceText("hidThirdUPass", password));
        m_hooks.consoleLine("加密串==" + packed);
        m_hooks.consoleLine("明文串==" + check);
    }
    // While the login dialog is open it is the page that asked, whichever word was used.
    const bool loginOpen = m_window.DialogHasWindow(PageId::LoginPage);
    if (!loginOpen && innerFrameWord)
        m_pages.CallScript(PageId::InnerFrame, "VerifyEncrypt", {packed.Reveal()});
    else if (!loginOpen && mainPageWord)
        m_pages.CallScript(PageId::InnerFrame, "VerifyEncrypt_MF", {packed.Reveal()});
    else
        m_pages.CallScript(PageId::LoginPage, "VerifyEncrypt", {packed.Reveal()});
}

bool PageCommandProtocol::RunKnownPageStep()
{
    const auto title = m_pages.MainDocumentTitle();
    if (!title || !m_hooks.isKnownPage || !m_hooks.isKnownPage(*title))
        return false;
    // A title is whatever a page says it is; the identity goes to the service's pages only.
    if (!Trusted(m_pages, PageId::MainPage, "the known-page step"))
        return false;
    if (m_hooks.isStartingUp && m_hooks.isStartingUp()) {
        m_window.PositionMainWindow(true);
        if (m_window.DialogHasWindow(PageId::StartupPage))
            m_window.CancelDialog(PageId::StartupPage);
        if (m_hooks.setStartingUp)
            m_hooks.setStartingUp(false);
    }
    if (m_hooks.debugLog)
        m_hooks.debugLog(*title + "::::hardware======" + m_identity.machineIdentifier + "\n");
    m_pages.CallScript(PageId::MainPage, "setLoginInfo", {m_identity.machineIdentifier});
    return true;
}

} // namespace telvara
