// The Secret Service through libsecret: the name watch, the service and its default collection,
// and the three calls, each bounded by its own time-out.
#include "platform/secrets/libsecret/LibsecretStore.h"

#include <libsecret/secret.h>

#include <vector>

#include "diag/Report.h"
#include "platform/DbusErrors.h"
#include "platform/GObjectHolders.h"
#include "platform/framework/CallbackGuard.h"
#include "platform/secrets/UnavailableSecretStore.h"

namespace telvara {

namespace {

// This is the bus name whose owner is watched to learn whether a keyring is on the session bus.
constexpr const char* kServiceName = "org.freedesktop.secrets";
// This alias names the collection that items are stored in and searched.
constexpr const char* kDefaultAlias = "default";
// libsecret files an item's schema under this attribute, so AttributeTable refuses callers who use
// it themselves.
constexpr const char* kSchemaAttribute = "xdg:schema";
constexpr const char* kContentType = "text/plain";

// Calls queue while the presence is Unknown, until the name watch reports.
enum class Presence {
    Unknown, // the bus has not told yet
    Present,
    Absent,
};

// The kind chooses which callback answers and which step follows once the collection is found.
enum class CallKind {
    Store,
    Lookup,
    Clear,
};

// These deleters let unique_ptr release GLib and libsecret objects.
struct HashTableRelease {
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
using HashTablePtr = std::unique_ptr<GHashTable, HashTableRelease>;

struct SecretValueRelease {
    void operator()(SecretValue* value) const { secret_value_unref(value); }
};
using SecretValuePtr = std::unique_ptr<SecretValue, SecretValueRelease>;

struct ItemListRelease {
    void operator()(GList* items) const { g_list_free_full(items, g_object_unref); }
};
using ItemListPtr = std::unique_ptr<GList, ItemListRelease>;

// Text D-Bus can carry as a string: valid UTF-8 without NUL bytes.
bool CarriableText(const std::string& text)
{
    // With an explicit length, g_utf8_validate also fails on an embedded NUL, so "a\0b" is
    // refused.
    return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr);
}

// What a failed call's error means to its caller.
SecretStoreFailure FailureOf(const GError* error)
{
    // A failure that gives no reason counts as a refusal.
    if (error == nullptr)
        return SecretStoreFailure::Refused;
    // Time-outs from GIO and both D-Bus time-out codes all map to TimedOut.
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT) ||
        g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_TIMEOUT) ||
        g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_TIMED_OUT))
        return SecretStoreFailure::TimedOut;
    if (g_error_matches(error, SECRET_ERROR, SECRET_ERROR_IS_LOCKED))
        return SecretStoreFailure::Locked;
    // A missing service or a lost connection means Unavailable; every other error falls through to
    // Refused.
    if (g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
        g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER) ||
        g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NO_REPLY) ||
        g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_DISCONNECTED) ||
        g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NO_SERVER) ||
        g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CLOSED) ||
        g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_FOUND))
        return SecretStoreFailure::Unavailable;
    return SecretStoreFailure::Refused;
}

// A failure's name for a trace line: the D-Bus error's name, else its domain and code. Never
// the message, which the service writes and which could hold what was sent to it.
std::string ErrorName(const GError* error)
{
    if (error == nullptr)
        return "no error given";
    // A remote error carries the service's D-Bus error name, such as
    // org.freedesktop.DBus.Error.ServiceUnknown.
    if (g_dbus_error_is_remote_error(error)) {
        GCharPtr remote(g_dbus_error_get_remote_error(error));
        if (remote != nullptr)
            return remote.get();
    }
    // A local error is named by its domain quark's name followed by its numeric code.
    return std::string(g_quark_to_string(error->domain)) + " " + std::to_string(error->code);
}

// One call from its start to its one answer. Its asynchronous steps each hold a reference.
struct Call {
    // The reference is weak, so a call does not keep the core alive, and a call that outlives the
    // store still answers through its timer.
    std::weak_ptr<LibsecretStore::Core> core;
    CallKind kind = CallKind::Lookup;
    HashTablePtr attributes;
    std::string label;
    Secret secret;
    // Store and Clear answer through doneStatus, and Lookup answers through doneLookup; only the
    // one matching the kind is set.
    std::function<void(std::optional<SecretStoreFailure>)> doneStatus;
    std::function<void(SecretLookup)> doneLookup;
    // Finish cancels this, so libsecret steps still in flight end early.
    GObjectPtr<GCancellable> cancellable{g_cancellable_new()};
    // This holds the time-out source while it is pending, and 0 once it has fired or been removed.
    guint timer = 0;
    // The first answer wins, and every later step checks this flag and returns.
    bool finished = false;
    // The collection is kept because the search finish needs it.
    GObjectPtr<SecretCollection> collection;
    // A clear deletes every found item at once; this counts the deletes still outstanding, and
    // deleteFailure keeps the first failure.
    size_t deletesLeft = 0;
    std::optional<SecretStoreFailure> deleteFailure;
};
using CallPtr = std::shared_ptr<Call>;

// A reference to a call handed to GLib as user data.
CallPtr* Hold(const CallPtr& call)
{
    // Each pending GLib step owns one heap shared_ptr, so the call lives until every step has
    // answered.
    return new CallPtr(call);
}

CallPtr Take(gpointer data)
{
    // Ownership comes back from GLib here: the heap holder is freed on return and a copy is kept.
    std::unique_ptr<CallPtr> holder(static_cast<CallPtr*>(data));
    return *holder;
}

void ForgetHeld(gpointer data)
{
    // This is the destroy notify of the timer's reference, which OnCallTimer only reads and never
    // takes.
    delete static_cast<CallPtr*>(data);
}

// Answers the call once, on a later turn of the main loop, and stops what is left of it.
void Finish(const CallPtr& call, SecretLookup answer)
{
    // A late answer is dropped here, for example a reply that arrives after the time-out has
    // already answered.
    if (call->finished)
        return;
    call->finished = true;
    // Removing the source also frees its held reference through ForgetHeld.
    if (call->timer != 0) {
        g_source_remove(call->timer);
        call->timer = 0;
    }
    // Cancelling makes pending libsecret steps finish early; their callbacks still run, drop their
    // references and stop at the finished check.
    g_cancellable_cancel(call->cancellable.get());
    if (call->kind == CallKind::Lookup) {
        // The callback is moved out, so the call no longer holds it, and it runs on a later turn
        // of the main loop.
        RunSecretAnswerLater([done = std::move(call->doneLookup), answer = std::move(answer)] { done(answer); });
    } else {
        // Status callers get only the failure, and an empty failure means success.
        RunSecretAnswerLater([done = std::move(call->doneStatus), failure = answer.failure] { done(failure); });
    }
    // The secret's copy is dropped as soon as the call is answered, not when its last reference
    // goes.
    call->secret = Secret();
}

void Fail(const CallPtr& call, SecretStoreFailure failure)
{
    // The answer carries the failure and no secret.
    Finish(call, SecretLookup{std::nullopt, failure});
}

void Succeed(const CallPtr& call)
{
    // An empty SecretLookup means success, or for a lookup, that nothing was found.
    Finish(call, SecretLookup{});
}

void WithService(const CallPtr& call, SecretService* service);

} // namespace

struct LibsecretStore::Core : std::enable_shared_from_this<LibsecretStore::Core> {
    // This is the length of each call's time-out timer.
    int timeoutMs = kSecretCallTimeoutMs;
    Presence presence = Presence::Unknown;
    guint watch = 0;
    // The opened service is reused by every call until the name vanishes.
    GObjectPtr<SecretService> service;
    // The service being opened, and the attempt whose answer is awaited.
    GObjectPtr<GCancellable> opening;
    // The counter is bumped by each open and each stop, so an answer from a superseded open is
    // ignored.
    unsigned attempt = 0;
    // These are calls begun before the name watch has reported.
    std::vector<CallPtr> waitingPresence;
    // These are calls waiting for the service to open.
    std::vector<CallPtr> waitingService;

    void Begin(const CallPtr& call);
    void NeedService(const CallPtr& call);
    void OnServiceOpened(unsigned answeredAttempt, SecretService* opened, const GError* error);
    void OnAppeared();
    void OnVanished();
    void OnCallTimedOut(const CallPtr& call);
    void StopOpening();
    void FailAll(std::vector<CallPtr>& calls, SecretStoreFailure failure);
};

namespace {

using Core = LibsecretStore::Core;

// What the service-open callback is given.
struct OpenAttempt {
    // The reference is weak, so an open that answers after the store is gone does nothing.
    std::weak_ptr<Core> core;
    unsigned attempt = 0;
};

gboolean OnCallTimer(gpointer data)
{
    Guarded("keyring: the time-out handler failed", [&] {
        // The timer's reference is read, not taken; ForgetHeld frees it when the source goes after
        // this returns.
        const CallPtr call = *static_cast<CallPtr*>(data);
        // The id is cleared first so Finish does not try to remove the source that is running now.
        call->timer = 0;
        // The call is taken out of the core's queues before it answers, and it still answers when
        // the core is gone.
        if (auto core = call->core.lock())
            core->OnCallTimedOut(call);
        Fail(call, SecretStoreFailure::TimedOut);
    });
    return G_SOURCE_REMOVE;
}

void OnServiceOpenDone(GObject*, GAsyncResult* result, gpointer data)
{
    // The attempt record is freed on every path out of this callback.
    std::unique_ptr<OpenAttempt> attempt(static_cast<OpenAttempt*>(data));
    Guarded("keyring: the service handler failed", [&] {
        GError* raw = nullptr;
        GObjectPtr<SecretService> opened(secret_service_open_finish(result, &raw));
        GErrorPtr error(raw);
        auto core = attempt->core.lock();
        // A cancelled open comes from StopOpening, whose calls were already dealt with elsewhere.
        if (!core || Cancelled(error.get()))
            return;
        // The opened service's reference passes to OnServiceOpened, which takes ownership of it.
        core->OnServiceOpened(attempt->attempt, opened.release(), error.get());
    });
}

void OnNameAppeared(GDBusConnection*, const gchar*, const gchar*, gpointer data)
{
    Guarded("keyring: the name handler failed", [&] {
        // The weak pointer keeps these handlers from touching a core that no longer exists.
        if (auto core = static_cast<std::weak_ptr<Core>*>(data)->lock())
            core->OnAppeared();
    });
}

void OnNameVanished(GDBusConnection*, const gchar*, gpointer data)
{
    Guarded("keyring: the name handler failed", [&] {
        if (auto core = static_cast<std::weak_ptr<Core>*>(data)->lock())
            core->OnVanished();
    });
}

// This frees the watcher's weak pointer when the name watch is removed.
void ForgetWatcher(gpointer data)
{
    delete static_cast<std::weak_ptr<Core>*>(data);
}

void OnCreated(GObject*, GAsyncResult* result, gpointer data)
{
    // Each asynchronous callback takes back the reference that Hold gave it.
    const CallPtr call = Take(data);
    Guarded("keyring: the store handler failed", [&] {
        GError* raw = nullptr;
        // The result is finished even for an answered call, so libsecret's outcome is consumed.
        GObjectPtr<SecretItem> item(secret_item_create_finish(result, &raw));
        GErrorPtr error(raw);
        // A time-out or a vanished service may already have answered the call.
        if (call->finished)
            return;
        if (item == nullptr) {
            Report(ReportLevel::Trace, "keyring: storing failed: %s\n", ErrorName(error.get()).c_str());
            Fail(call, FailureOf(error.get()));
            return;
        }
        Succeed(call);
    });
}

void OnDeleted(GObject* source, GAsyncResult* result, gpointer data)
{
    const CallPtr call = Take(data);
    Guarded("keyring: the clear handler failed", [&] {
        GError* raw = nullptr;
        // The source object is the item being deleted.
        const bool deleted = secret_item_delete_finish(SECRET_ITEM(source), result, &raw);
        GErrorPtr error(raw);
        if (call->finished)
            return;
        // Only the first failure is kept.
        if (!deleted && !call->deleteFailure)
            call->deleteFailure = FailureOf(error.get());
        // The answer waits for the last delete: with three items, one of which fails, the third
        // callback answers with that failure.
        if (--call->deletesLeft == 0)
            Finish(call, SecretLookup{std::nullopt, call->deleteFailure});
    });
}

// The first item found, its secret loaded when the item is unlocked.
void AnswerLookup(const CallPtr& call, GList* items)
{
    // No matching item means success with no secret, which the caller reads as not found.
    if (items == nullptr) {
        Succeed(call);
        return;
    }
    // Only the first item is used.
    SecretItem* item = SECRET_ITEM(items->data);
    // Reading a locked item's secret would have to prompt, so the lookup reports Locked instead.
    if (secret_item_get_locked(item)) {
        Fail(call, SecretStoreFailure::Locked);
        return;
    }
    // The secret was loaded by SECRET_SEARCH_LOAD_SECRETS, and it is null when nothing was loaded.
    SecretValuePtr value(secret_item_get_secret(item));
    if (value == nullptr) {
        Fail(call, SecretStoreFailure::Refused);
        return;
    }
    gsize length = 0;
    const gchar* bytes = secret_value_get(value.get(), &length);
    // The explicit length keeps every byte of the secret, NULs included.
    Finish(call, SecretLookup{Secret(std::string(bytes != nullptr ? bytes : "", bytes != nullptr ? length : 0)),
                              std::nullopt});
}

void DeleteItems(const CallPtr& call, GList* items)
{
    if (items == nullptr) {
        Succeed(call);
        return;
    }
    // The counter is set before any delete starts, so each callback counts down toward zero.
    call->deletesLeft = g_list_length(items);
    for (GList* at = items; at != nullptr; at = at->next)
        secret_item_delete(SECRET_ITEM(at->data), call->cancellable.get(), OnDeleted, Hold(call));
}

void OnSearched(GObject*, GAsyncResult* result, gpointer data)
{
    const CallPtr call = Take(data);
    Guarded("keyring: the search handler failed", [&] {
        GError* raw = nullptr;
        // The list and its items are freed when ItemListPtr goes.
        ItemListPtr items(secret_collection_search_finish(call->collection.get(), result, &raw));
        GErrorPtr error(raw);
        if (call->finished)
            return;
        if (error != nullptr) {
            Report(ReportLevel::Trace, "keyring: searching failed: %s\n", ErrorName(error.get()).c_str());
            Fail(call, FailureOf(error.get()));
            return;
        }
        if (call->kind == CallKind::Lookup)
            AnswerLookup(call, items.get());
        else
            DeleteItems(call, items.get());
    });
}

// A collection's Locked property; none when the service gave no boolean.
std::optional<bool> LockedProperty(SecretCollection* collection)
{
    // The cached property is read without a round trip on the bus.
    GVariantPtr locked(g_dbus_proxy_get_cached_property(G_DBUS_PROXY(collection), "Locked"));
    // A missing Locked property, or one that is not a boolean, leads to a Refused answer.
    if (locked == nullptr || !g_variant_is_of_type(locked.get(), G_VARIANT_TYPE_BOOLEAN))
        return std::nullopt;
    return g_variant_get_boolean(locked.get()) != FALSE;
}

void OnCollection(GObject*, GAsyncResult* result, gpointer data)
{
    const CallPtr call = Take(data);
    Guarded("keyring: the collection handler failed", [&] {
        GError* raw = nullptr;
        // This gives a null collection when the alias has none, with or without an error.
        GObjectPtr<SecretCollection> collection(secret_collection_for_alias_finish(result, &raw));
        GErrorPtr error(raw);
        if (call->finished)
            return;
        if (collection == nullptr) {
            // No error: the alias names no collection, and making one would prompt.
            if (error != nullptr)
                Report(ReportLevel::Trace, "keyring: no default collection: %s\n", ErrorName(error.get()).c_str());
            Fail(call, error != nullptr ? FailureOf(error.get()) : SecretStoreFailure::Unavailable);
            return;
        }
        // The lock is checked up front, since acting on a locked collection would prompt.
        const std::optional<bool> locked = LockedProperty(collection.get());
        if (!locked) {
            Fail(call, SecretStoreFailure::Refused);
            return;
        }
        if (*locked) {
            Fail(call, SecretStoreFailure::Locked);
            return;
        }
        // The collection is kept on the call for OnSearched.
        call->collection = std::move(collection);
        if (call->kind == CallKind::Store) {
            // SECRET_ITEM_CREATE_REPLACE replaces an item with the same attributes instead of
            // adding a second one.
            SecretValuePtr value(
                secret_value_new(call->secret.Reveal().data(), static_cast<gssize>(call->secret.size()), kContentType));
            secret_item_create(call->collection.get(), nullptr, call->attributes.get(), call->label.c_str(),
                               value.get(), SECRET_ITEM_CREATE_REPLACE, call->cancellable.get(), OnCreated, Hold(call));
            return;
        }
        // A lookup loads secrets and gets at most one item; a clear uses SECRET_SEARCH_ALL to get
        // every match without secrets.
        const auto flags = call->kind == CallKind::Lookup ? SECRET_SEARCH_LOAD_SECRETS : SECRET_SEARCH_ALL;
        secret_collection_search(call->collection.get(), nullptr, call->attributes.get(), flags,
                                 call->cancellable.get(), OnSearched, Hold(call));
    });
}

void WithService(const CallPtr& call, SecretService* service)
{
    // SECRET_COLLECTION_NONE asks for the collection without loading its items.
    secret_collection_for_alias(service, kDefaultAlias, SECRET_COLLECTION_NONE, call->cancellable.get(), OnCollection,
                                Hold(call));
}

// The attributes as the service files them, with the kind's schema; none when one of them cannot
// be carried or takes the schema's own name.
HashTablePtr AttributeTable(SecretKind kind, const SecretAttributes& attributes)
{
    // The table owns copies of both keys and values and frees them with g_free.
    HashTablePtr table(g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free));
    for (const auto& [name, value] : attributes) {
        // One bad pair refuses the whole table: an empty name, the schema's own name, or text
        // D-Bus cannot carry.
        if (name.empty() || name == kSchemaAttribute || !CarriableText(name) || !CarriableText(value))
            return nullptr;
        // A repeated name keeps the later pair: ("user","a") then ("user","b") files user=b.
        g_hash_table_replace(table.get(), g_strdup(name.c_str()), g_strdup(value.c_str()));
    }
    const std::string schema(SecretSchemaName(kind));
    // The schema is added last, so every item carries its kind's schema.
    g_hash_table_replace(table.get(), g_strdup(kSchemaAttribute), g_strdup(schema.c_str()));
    return table;
}

} // namespace

void Core::Begin(const CallPtr& call)
{
    // Below the replies' priority: an answer that arrived while the main loop was busy is taken
    // before a time-out that fell due meanwhile.
    call->timer =
        g_timeout_add_full(G_PRIORITY_DEFAULT_IDLE, static_cast<guint>(timeoutMs), OnCallTimer, Hold(call), ForgetHeld);
    // The timer is started before this choice, so a queued call also times out; an immediate Fail
    // removes the timer again through Finish.
    switch (presence) {
    // Calls wait here until the watch reports whether the name is owned.
    case Presence::Unknown: waitingPresence.push_back(call); break;
    case Presence::Absent: Fail(call, SecretStoreFailure::Unavailable); break;
    case Presence::Present: NeedService(call); break;
    }
}

void Core::NeedService(const CallPtr& call)
{
    // An already open service is reused without waiting.
    if (service != nullptr) {
        WithService(call, service.get());
        return;
    }
    waitingService.push_back(call);
    // Only one open runs at a time, and later calls just join the queue.
    if (opening != nullptr)
        return;
    opening.reset(g_cancellable_new());
    // The incremented number tags this open, so its answer can be matched to it.
    secret_service_open(SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_OPEN_SESSION, opening.get(), OnServiceOpenDone,
                        new OpenAttempt{weak_from_this(), ++attempt});
}

void Core::OnServiceOpened(unsigned answeredAttempt, SecretService* opened, const GError* error)
{
    // Taking ownership frees a stale service's reference on the early return.
    GObjectPtr<SecretService> held(opened);
    // A later open or a StopOpening has superseded this answer.
    if (answeredAttempt != attempt || opening == nullptr)
        return;
    opening.reset();
    std::vector<CallPtr> waiting;
    // The queue is swapped out first, so calls queued while these proceed go to a fresh one.
    waiting.swap(waitingService);
    if (held == nullptr) {
        Report(ReportLevel::Trace, "keyring: the service could not be opened: %s\n", ErrorName(error).c_str());
        FailAll(waiting, FailureOf(error));
        return;
    }
    service = std::move(held);
    for (const CallPtr& call : waiting) {
        // Calls that timed out while waiting are skipped.
        if (!call->finished)
            WithService(call, service.get());
    }
}

void Core::OnAppeared()
{
    presence = Presence::Present;
    std::vector<CallPtr> waiting;
    // Each waiting call moves on to the service step, which may start an open.
    waiting.swap(waitingPresence);
    for (const CallPtr& call : waiting) {
        if (!call->finished)
            NeedService(call);
    }
}

void Core::OnVanished()
{
    presence = Presence::Absent;
    // The service is dropped, so the next appearance opens a fresh one.
    service.reset();
    StopOpening();
    FailAll(waitingPresence, SecretStoreFailure::Unavailable);
    FailAll(waitingService, SecretStoreFailure::Unavailable);
}

void Core::OnCallTimedOut(const CallPtr& call)
{
    // A timed-out call leaves both queues, so a later open or vanish does not touch it.
    std::erase(waitingPresence, call);
    std::erase(waitingService, call);
    // Nobody waits for a service that does not answer: the next call tries again.
    if (waitingService.empty())
        StopOpening();
}

void Core::StopOpening()
{
    if (opening == nullptr)
        return;
    g_cancellable_cancel(opening.get());
    opening.reset();
    // The bump makes an open answer that is already in flight count as stale.
    ++attempt;
}

void Core::FailAll(std::vector<CallPtr>& calls, SecretStoreFailure failure)
{
    std::vector<CallPtr> failed;
    // The list is swapped out, so the given queue is left empty.
    failed.swap(calls);
    for (const CallPtr& call : failed)
        Fail(call, failure);
}

std::string_view SecretSchemaName(SecretKind kind)
{
    // Each kind has its own schema name in the keyring.
    switch (kind) {
    case SecretKind::Account: return "com.telvara.Telvara.Account";
    case SecretKind::Proxy: return "com.telvara.Telvara.Proxy";
    }
    // This name is returned only for a value outside the enum.
    return "com.telvara.Telvara";
}

LibsecretStore::LibsecretStore(int timeoutMs) : m_core(std::make_shared<Core>())
{
    m_core->timeoutMs = timeoutMs;
    // The weak pointer is heap-owned by the watch, and ForgetWatcher frees it.
    m_core->watch = g_bus_watch_name(G_BUS_TYPE_SESSION, kServiceName, G_BUS_NAME_WATCHER_FLAGS_NONE, OnNameAppeared,
                                     OnNameVanished, new std::weak_ptr<Core>(m_core), ForgetWatcher);
}

LibsecretStore::~LibsecretStore()
{
    // The name watch is removed first, so no handler runs while pending calls are being answered.
    g_bus_unwatch_name(m_core->watch);
    m_core->StopOpening();
    // Calls still queued are answered Unavailable on a later turn.
    m_core->FailAll(m_core->waitingPresence, SecretStoreFailure::Unavailable);
    m_core->FailAll(m_core->waitingService, SecretStoreFailure::Unavailable);
}

bool LibsecretStore::IsAvailable() const
{
    // An Unknown presence counts as unavailable.
    return m_core->presence == Presence::Present;
}

void LibsecretStore::Store(SecretKind kind, const SecretAttributes& attributes, const std::string& label,
                           const Secret& secret, std::function<void(std::optional<SecretStoreFailure>)> done)
{
    auto call = std::make_shared<Call>();
    call->core = m_core;
    call->kind = CallKind::Store;
    call->doneStatus = std::move(done);
    call->attributes = AttributeTable(kind, attributes);
    call->label = label;
    // The secret's copy is held until Finish clears it.
    call->secret = secret;
    // A label D-Bus cannot carry is refused without touching the bus, and the answer still comes
    // on a later turn.
    if (call->attributes == nullptr || !CarriableText(label)) {
        Fail(call, SecretStoreFailure::Refused);
        return;
    }
    m_core->Begin(call);
}

void LibsecretStore::Lookup(SecretKind kind, const SecretAttributes& attributes, std::function<void(SecretLookup)> done)
{
    auto call = std::make_shared<Call>();
    call->core = m_core;
    call->kind = CallKind::Lookup;
    call->doneLookup = std::move(done);
    call->attributes = AttributeTable(kind, attributes);
    // Attributes that cannot be filed are refused before any timer or queue is involved.
    if (call->attributes == nullptr) {
        Fail(call, SecretStoreFailure::Refused);
        return;
    }
    m_core->Begin(call);
}

void LibsecretStore::Clear(SecretKind kind, const SecretAttributes& attributes,
                           std::function<void(std::optional<SecretStoreFailure>)> done)
{
    auto call = std::make_shared<Call>();
    call->core = m_core;
    call->kind = CallKind::Clear;
    call->doneStatus = std::move(done);
    call->attributes = AttributeTable(kind, attributes);
    // A clear with bad attributes is refused in the same way as a lookup.
    if (call->attributes == nullptr) {
        Fail(call, SecretStoreFailure::Refused);
        return;
    }
    m_core->Begin(call);
}

} // namespace telvara
