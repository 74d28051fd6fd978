// The remembered account in the desktop's keyring: moving it there, reading it back, forgetting it.
#include "config/AccountKeyring.h"

#include <glib.h>

#include <algorithm>
#include <cctype>
#include <deque>

#include "config/PasswordPlace.h"
#include "config/Settings.h"
#include "diag/Report.h"

namespace telvara {

namespace {

// The texts a person reads, in one place.
constexpr const char* kStaysInFile = "the remembered password stays in setting.ini: ";
constexpr const char* kNotRead = "the remembered password could not be read from the keyring: ";
constexpr const char* kUnusable = "the keyring holds an unusable remembered password (empty or over-long)";
constexpr const char* kNotFilledIn = "; sign in again";
constexpr const char* kLabel = "Telvara account";

// Gives the wording for each failure kind; a value outside the four named kinds falls through the
// switch to the generic text.
std::string Reason(SecretStoreFailure failure)
{
    switch (failure) {
    case SecretStoreFailure::Unavailable: return "no Secret Service (org.freedesktop.secrets) on the session bus";
    case SecretStoreFailure::Locked: return "the keyring is locked";
    case SecretStoreFailure::TimedOut: return "the keyring did not answer within 2 s";
    case SecretStoreFailure::Refused: return "the keyring refused the request";
    }
    return "the keyring failed";
}

// The attribute names and part values every item is filed under; Store, Lookup and Clear must use
// the same ones, or lookups and clears miss items stored under other names.
constexpr const char* kHomeHost = "home-host";
constexpr const char* kUser = "user";
constexpr const char* kPart = "part";
constexpr const char* kPasswordPart = "password";
constexpr const char* kExternalIdPart = "external-id";

// A secret from the keyring that may be handed to the login page.
bool Usable(const Secret& secret)
{
    // Rejected: an empty text, one over kMaxRememberedSecretBytes (1024) bytes, or one that is not
    // valid UTF-8.
    const std::string& text = secret.Reveal();
    return !text.empty() && text.size() <= kMaxRememberedSecretBytes &&
           g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr);
}

// What a lookup gave: a usable secret, or nothing (not there, unusable, or a failure).
struct Found {
    // At most one of these is set: failure for a store error, unusable for a rejected secret,
    // secret for a usable one; all empty means the item is simply not there.
    std::optional<Secret> secret;
    std::optional<SecretStoreFailure> failure;
    bool unusable = false;
};

Found Judge(const SecretLookup& lookup)
{
    if (lookup.failure)
        return Found{std::nullopt, lookup.failure, false};
    // A missing item is no failure: the fetch goes on, so an account with only an external id
    // still arrives.
    if (!lookup.secret)
        return Found{};
    if (!Usable(*lookup.secret))
        return Found{std::nullopt, std::nullopt, true};
    return Found{lookup.secret, std::nullopt, false};
}

} // namespace

// Held through a shared pointer so that the store's callbacks can reach it weakly; store and
// settings are references, so their objects must outlive it.
struct AccountKeyring::Core : std::enable_shared_from_this<AccountKeyring::Core> {
    Core(SecretStore& store, AppSettings& settings, DataPaths paths, std::string homeHost, Hooks hooks)
        : store(store), settings(settings), paths(std::move(paths)), home(std::move(homeHost)), hooks(std::move(hooks))
    {
    }

    SecretStore& store;
    AppSettings& settings;
    DataPaths paths;
    std::string home;
    Hooks hooks;
    // Steps wait here in order. Running stays true from the moment a step starts until a RunNext
    // finds the queue empty, so every path of every step must end in RunNext or the queue stalls.
    std::deque<std::function<void()>> queue;
    bool running = false;
    // Counts sign-ins, so that a lookup begun before one does not overwrite what it remembered.
    unsigned signIns = 0;
    // Set by the first Say, so at most one notice line appears per keeper.
    bool said = false;

    // Starts the step at once only when none is running; otherwise the running step's final
    // RunNext reaches it.
    void Enqueue(std::function<void()> step)
    {
        queue.push_back(std::move(step));
        if (!running)
            RunNext();
    }
    void RunNext()
    {
        if (queue.empty()) {
            running = false;
            return;
        }
        running = true;
        auto step = std::move(queue.front());
        queue.pop_front();
        step();
    }
    void Say(const std::string& line)
    {
        if (said)
            return;
        said = true;
        if (hooks.notice)
            hooks.notice(line);
        else
            Report(ReportLevel::Warning, "%s\n", line.c_str());
    }
    SecretAttributes Attributes(const std::string& user, const char* part) const
    {
        // Example: user alice, home example.com and part password give home-host=example.com,
        // user=alice, part=password; the label reads "Telvara account alice (example.com,
        // password)".
        return {{kHomeHost, home}, {kUser, user}, {kPart, part}};
    }
    std::string Label(const std::string& user, const char* part) const
    {
        return std::string(kLabel) + " " + user + " (" + home + ", " + part + ")";
    }

    // After each answer: whether this keeper still exists.
    template <typename Answer>
    std::function<void(Answer)> Then(std::function<void(Core&, Answer)> next)
    {
        // Holds the keeper weakly: an answer arriving after the AccountKeyring is destroyed is
        // dropped instead of touching freed state, and no further step runs.
        return [weak = weak_from_this(), next = std::move(next)](Answer answer) {
            if (auto core = weak.lock())
                next(*core, std::move(answer));
        };
    }

    void Move(const StoredCredentials& expected)
    {
        // Clears every item of the home host, for any user, before storing anything; a failed
        // clear stops the move and the file keeps what it holds.
        store.Clear(SecretKind::Account, {{kHomeHost, home}},
                    Then<std::optional<SecretStoreFailure>>([expected](Core& core, auto failure) {
                        if (failure)
                            return core.KeepInFile(*failure);
                        core.StorePart(expected, 0);
                    }));
    }
    // Walks part 0 (password), then part 1 (external id), and reaches Leave at part 2, skipping an
    // empty value. Example: a password with an empty id stores the password, skips part 1 and
    // leaves; the first failed store ends the walk in KeepInFile.
    void StorePart(const StoredCredentials& expected, int part)
    {
        const std::string* value = part == 0 ? &expected.password : &expected.externalId;
        if (part > 1)
            return Leave(expected);
        if (value->empty())
            return StorePart(expected, part + 1);
        const char* name = part == 0 ? kPasswordPart : kExternalIdPart;
        store.Store(SecretKind::Account, Attributes(expected.user, name), Label(expected.user, name), Secret(*value),
                    Then<std::optional<SecretStoreFailure>>([expected, part](Core& core, auto failure) {
                        if (failure)
                            return core.KeepInFile(*failure);
                        core.StorePart(expected, part + 1);
                    }));
    }
    void Leave(const StoredCredentials& expected)
    {
        // The place becomes keyring in memory only when LeaveCredentialsToKeyring reports success;
        // either way the queue moves on.
        if (LeaveCredentialsToKeyring(expected, paths)) {
            settings.memberPassPlace = kKeyringPlace;
            Report(ReportLevel::Trace, "the remembered password is kept in the keyring\n");
        }
        RunNext();
    }
    void KeepInFile(SecretStoreFailure failure)
    {
        Say(kStaysInFile + Reason(failure));
        RunNext();
    }

    // Looks up the password, then the external id, one after the other; a failure or an unusable
    // answer on either ends the fetch and nothing reaches the settings.
    void Fetch(const std::string& user, unsigned signInsAtStart)
    {
        store.Lookup(SecretKind::Account, Attributes(user, kPasswordPart),
                     Then<SecretLookup>([user, signInsAtStart](Core& core, SecretLookup answer) {
                         Found password = Judge(answer);
                         if (password.failure || password.unusable)
                             return core.FetchFailed(password);
                         core.FetchExternalId(user, signInsAtStart, std::move(password.secret));
                     }));
    }
    void FetchExternalId(const std::string& user, unsigned signInsAtStart, std::optional<Secret> password)
    {
        store.Lookup(SecretKind::Account, Attributes(user, kExternalIdPart),
                     Then<SecretLookup>([user, signInsAtStart, password](Core& core, SecretLookup answer) {
                         Found externalId = Judge(answer);
                         if (externalId.failure || externalId.unusable)
                             return core.FetchFailed(externalId);
                         core.Arrive(user, signInsAtStart, password, externalId.secret);
                     }));
    }
    void FetchFailed(const Found& found)
    {
        Say(found.failure ? kNotRead + Reason(*found.failure) + kNotFilledIn : kUnusable + std::string(kNotFilledIn));
        RunNext();
    }
    void Arrive(const std::string& user, unsigned signInsAtStart, const std::optional<Secret>& password,
                const std::optional<Secret>& externalId)
    {
        // Stale answers are dropped when a sign-in happened after the fetch was queued or the
        // settings now name another user. Example: Start queues Fetch with signIns 0, AfterSignIn
        // raises it to 1 before the answer arrives; 0 != 1, so nothing is written.
        const bool current = signInsAtStart == signIns && settings.memberUser == user;
        // With neither part found, the settings keep what they hold and accountArrived is not
        // called.
        if (current && (password || externalId)) {
            settings.memberPass = password ? password->Reveal() : std::string();
            settings.memberUID = externalId ? externalId->Reveal() : std::string();
            if (hooks.accountArrived)
                hooks.accountArrived();
        }
        RunNext();
    }

    void Forget()
    {
        // The file's and the in-memory place are dropped before the keyring answers; a failed file
        // write or a failed clear is only traced, and the queue moves on either way.
        if (!ForgetKeyringPlace(paths))
            Report(ReportLevel::Trace, "setting.ini could not be written\n");
        settings.memberPassPlace.clear();
        store.Clear(SecretKind::Account, {{kHomeHost, home}},
                    Then<std::optional<SecretStoreFailure>>([](Core& core, auto failure) {
                        if (failure)
                            Report(ReportLevel::Trace, "the keyring's account items were not cleared: %s\n",
                                   Reason(*failure).c_str());
                        core.RunNext();
                    }));
    }
};

std::string HomeHostOf(std::string_view address)
{
    const size_t scheme = address.find("://");
    if (scheme == std::string_view::npos)
        return {};
    std::string_view authority = address.substr(scheme + 3);
    authority = authority.substr(0, authority.find_first_of("/?#\\"));
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority = authority.substr(at + 1);
    std::string_view host = authority;
    // A bracketed IPv6 host keeps its brackets and stops at ']', so its colons are not taken for a
    // port: "[::1]:80" gives "[::1]"; an unclosed '[' gives an empty host.
    if (!host.empty() && host.front() == '[') {
        const size_t close = host.find(']');
        host = close == std::string_view::npos ? std::string_view() : host.substr(0, close + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    std::string lower(host);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

AccountKeyring::AccountKeyring(SecretStore& store, AppSettings& settings, DataPaths paths, std::string homeHost,
                               Hooks hooks)
    : m_core(std::make_shared<Core>(store, settings, std::move(paths), std::move(homeHost), std::move(hooks)))
{
}

AccountKeyring::~AccountKeyring() = default;

void AccountKeyring::Start()
{
    const AppSettings& settings = m_core->settings;
    switch (PasswordPlaceOf(settings)) {
    case PasswordPlace::SettingFile: {
        // The credentials are copied when the step is queued, not when it runs.
        const StoredCredentials expected{settings.memberUser, settings.memberPass, settings.memberUID};
        m_core->Enqueue([core = m_core.get(), expected] { core->Move(expected); });
        break;
    }
    case PasswordPlace::Keyring: {
        const std::string user = settings.memberUser;
        // The sign-in count is taken now, so a later sign-in makes the fetched values stale.
        const unsigned signIns = m_core->signIns;
        m_core->Enqueue([core = m_core.get(), user, signIns] { core->Fetch(user, signIns); });
        break;
    }
    case PasswordPlace::None: break;
    }
}

void AccountKeyring::AfterSignIn()
{
    // Counted before queuing, so any fetch still waiting or running sees a changed count and drops
    // its answer.
    ++m_core->signIns;
    const AppSettings& settings = m_core->settings;
    // A sign-in that remembers neither password nor id clears the keyring instead of moving
    // anything.
    if (settings.memberPass.empty() && settings.memberUID.empty()) {
        m_core->Enqueue([core = m_core.get()] { core->Forget(); });
        return;
    }
    const StoredCredentials expected{settings.memberUser, settings.memberPass, settings.memberUID};
    m_core->Enqueue([core = m_core.get(), expected] { core->Move(expected); });
}

bool AccountKeyring::Busy() const
{
    // True from the first queued step until the queue drains, including while a step waits on the
    // store's answer.
    return m_core->running;
}

} // namespace telvara
