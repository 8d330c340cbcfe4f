#include "platform/GnomePointerSettings.h"

#include <dlfcn.h>
#include <gio/gio.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <limits>
#include <memory>
#include <optional>
#include <thread>

#include "platform/PointerSpeedScale.h"

namespace {

constexpr const char* kMouseSchema = "org.gnome.desktop.peripherals.mouse";
constexpr const char* kSpeedKey = "speed";
constexpr const char* kSpeedEntry = "speed";
constexpr auto kFlushWait = std::chrono::milliseconds(3000);

// GIO is loaded only where GNOME's settings are used: linked in, it would
// cost every other desktop about a megabyte of memory.
#define VORNEL_GIO_FUNCTIONS(X)                                                                    \
    X(g_settings_schema_source_get_default)                                                        \
    X(g_settings_schema_source_lookup)                                                             \
    X(g_settings_schema_has_key)                                                                   \
    X(g_settings_schema_get_key)                                                                   \
    X(g_settings_schema_key_get_value_type)                                                        \
    X(g_settings_schema_key_unref)                                                                 \
    X(g_settings_schema_unref)                                                                     \
    X(g_variant_type_equal)                                                                        \
    X(g_settings_new_full)                                                                         \
    X(g_settings_get_double)                                                                       \
    X(g_settings_set_double)                                                                       \
    X(g_settings_get_user_value)                                                                   \
    X(g_settings_reset)                                                                            \
    X(g_settings_sync)                                                                             \
    X(g_variant_unref)                                                                             \
    X(g_object_unref)

struct Gio {
#define VORNEL_GIO_MEMBER(name) decltype(&::name) name = nullptr;
    VORNEL_GIO_FUNCTIONS(VORNEL_GIO_MEMBER)
#undef VORNEL_GIO_MEMBER
};

// Null where the library or one of its functions is missing. Never
// unloaded: GLib's types cannot be.
const Gio* LoadGio() {
    static const std::optional<Gio> gio = []() -> std::optional<Gio> {
        void* library = dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return std::nullopt;
        Gio f;
#define VORNEL_GIO_LOOKUP(name)                                                                    \
    f.name = reinterpret_cast<decltype(f.name)>(dlsym(library, #name));                            \
    if (!f.name)                                                                                   \
        return std::nullopt;
        VORNEL_GIO_FUNCTIONS(VORNEL_GIO_LOOKUP)
#undef VORNEL_GIO_LOOKUP
        return f;
    }();
    return gio ? &*gio : nullptr;
}

} // namespace

GnomePointerSettings::GnomePointerSettings() {
    const Gio* gio = LoadGio();
    if (!gio)
        return;
    // g_settings_new aborts the program on a schema it does not know, so
    // the schema and its key are looked up first.
    GSettingsSchemaSource* source = gio->g_settings_schema_source_get_default();
    if (!source)
        return;
    GSettingsSchema* schema = gio->g_settings_schema_source_lookup(source, kMouseSchema, TRUE);
    if (!schema)
        return;
    if (gio->g_settings_schema_has_key(schema, kSpeedKey)) {
        GSettingsSchemaKey* key = gio->g_settings_schema_get_key(schema, kSpeedKey);
        if (gio->g_variant_type_equal(gio->g_settings_schema_key_get_value_type(key), G_VARIANT_TYPE_DOUBLE))
            settings_ = gio->g_settings_new_full(schema, nullptr, nullptr);
        gio->g_settings_schema_key_unref(key);
    }
    gio->g_settings_schema_unref(schema);
}

GnomePointerSettings::~GnomePointerSettings() {
    if (settings_)
        LoadGio()->g_object_unref(settings_);
}

std::optional<int> GnomePointerSettings::PointerSpeed() {
    if (!settings_)
        return std::nullopt;
    return PointerSpeedForAccel(LoadGio()->g_settings_get_double(settings_, kSpeedKey));
}

// GSettings sends the write to dconf on a thread of its own: nothing here
// waits for dconf, but Flush.
void GnomePointerSettings::SetPointerSpeed(int speed) {
    if (settings_)
        LoadGio()->g_settings_set_double(settings_, kSpeedKey, AccelForPointerSpeed(speed));
}

DesktopValues GnomePointerSettings::ReadDesktopValues(PointerSetting setting) {
    if (!settings_ || setting != PointerSetting::Speed)
        return {};
    const Gio* gio = LoadGio();
    // A speed the user never set is the desktop's default: it goes back as that.
    GVariant* own = gio->g_settings_get_user_value(settings_, kSpeedKey);
    if (!own)
        return {{kSpeedEntry, std::numeric_limits<double>::quiet_NaN()}};
    gio->g_variant_unref(own);
    return {{kSpeedEntry, gio->g_settings_get_double(settings_, kSpeedKey)}};
}

void GnomePointerSettings::WriteDesktopValues(const DesktopValues& values) {
    const auto it = values.find(kSpeedEntry);
    if (!settings_ || it == values.end())
        return;
    const Gio* gio = LoadGio();
    if (std::isnan(it->second))
        gio->g_settings_reset(settings_, kSpeedKey);
    else
        gio->g_settings_set_double(settings_, kSpeedKey, std::clamp(it->second, -1.0, 1.0));
}

// g_settings_sync waits for dconf without a limit: it runs on a thread of
// its own, left behind (the process is ending) when dconf does not answer.
bool GnomePointerSettings::Flush() {
    if (!settings_)
        return true;
    auto synced = std::make_shared<std::promise<void>>();
    std::future<void> done = synced->get_future();
    std::thread([synced, gio = LoadGio()] {
        gio->g_settings_sync();
        synced->set_value();
    }).detach();
    return done.wait_for(kFlushWait) == std::future_status::ready;
}
