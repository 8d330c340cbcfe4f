#include "platform/GnomePointerSettings.h"

#include <gio/gio.h>

#include "platform/PointerSpeedScale.h"

namespace {
constexpr const char* kMouseSchema = "org.gnome.desktop.peripherals.mouse";
constexpr const char* kSpeedKey = "speed";
} // namespace

GnomePointerSettings::GnomePointerSettings() {
    // g_settings_new aborts the program on a schema it does not know, so
    // the schema and its key are looked up first.
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source)
        return;
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, kMouseSchema, TRUE);
    if (!schema)
        return;
    if (g_settings_schema_has_key(schema, kSpeedKey)) {
        GSettingsSchemaKey* key = g_settings_schema_get_key(schema, kSpeedKey);
        if (g_variant_type_equal(g_settings_schema_key_get_value_type(key), G_VARIANT_TYPE_DOUBLE))
            settings_ = g_settings_new_full(schema, nullptr, nullptr);
        g_settings_schema_key_unref(key);
    }
    g_settings_schema_unref(schema);
}

GnomePointerSettings::~GnomePointerSettings() {
    if (settings_)
        g_object_unref(settings_);
}

std::optional<int> GnomePointerSettings::PointerSpeed() {
    if (!settings_)
        return std::nullopt;
    return PointerSpeedForAccel(g_settings_get_double(settings_, kSpeedKey));
}

void GnomePointerSettings::SetPointerSpeed(int speed) {
    if (!settings_)
        return;
    g_settings_set_double(settings_, kSpeedKey, AccelForPointerSpeed(speed));
    // Written through before the program may end (the neutral speed at exit).
    g_settings_sync();
}
