// WebKitGTK is loaded when the first web view needs it, not with the program: a screen
// saver that never shows its About window does not map the web engine and its media
// and speech libraries (about a hundred of them, some 30 MB resident), nor pay for
// their symbol lookups at every start. Include after <webkit/webkit.h>; each function
// of the engine that this module calls is then looked up on its first call. The type
// functions, which the engine's own inline casts call, are defined as forwarders.
#pragma once

#include <webkit/webkit.h>

namespace wk::detail {

// The named function of the loaded engine; a missing engine or function stops the
// process with a line that says which.
void* webKitFunction(const char* name);

template <typename F>
F webKit(const char* name) {
    return reinterpret_cast<F>(webKitFunction(name));
}

}  // namespace wk::detail

#define BLINKVISTA_WEBKIT(f) ([]() {                                                          \
    static const auto function = ::wk::detail::webKit<decltype(&f)>(#f);                    \
    return function;                                                                        \
}())

#define jsc_value_is_string BLINKVISTA_WEBKIT(jsc_value_is_string)
#define jsc_value_is_undefined BLINKVISTA_WEBKIT(jsc_value_is_undefined)
#define jsc_value_to_json BLINKVISTA_WEBKIT(jsc_value_to_json)
#define jsc_value_to_string BLINKVISTA_WEBKIT(jsc_value_to_string)
#define webkit_navigation_action_get_request BLINKVISTA_WEBKIT(webkit_navigation_action_get_request)
#define webkit_navigation_policy_decision_get_navigation_action \
    BLINKVISTA_WEBKIT(webkit_navigation_policy_decision_get_navigation_action)
#define webkit_network_session_new_ephemeral BLINKVISTA_WEBKIT(webkit_network_session_new_ephemeral)
#define webkit_policy_decision_ignore BLINKVISTA_WEBKIT(webkit_policy_decision_ignore)
#define webkit_policy_decision_use BLINKVISTA_WEBKIT(webkit_policy_decision_use)
#define webkit_settings_set_allow_file_access_from_file_urls \
    BLINKVISTA_WEBKIT(webkit_settings_set_allow_file_access_from_file_urls)
#define webkit_settings_set_allow_universal_access_from_file_urls \
    BLINKVISTA_WEBKIT(webkit_settings_set_allow_universal_access_from_file_urls)
#define webkit_settings_set_user_agent_with_application_details \
    BLINKVISTA_WEBKIT(webkit_settings_set_user_agent_with_application_details)
#define webkit_uri_request_get_uri BLINKVISTA_WEBKIT(webkit_uri_request_get_uri)
#define webkit_uri_scheme_request_finish BLINKVISTA_WEBKIT(webkit_uri_scheme_request_finish)
#define webkit_uri_scheme_request_finish_error BLINKVISTA_WEBKIT(webkit_uri_scheme_request_finish_error)
#define webkit_uri_scheme_request_get_uri BLINKVISTA_WEBKIT(webkit_uri_scheme_request_get_uri)
#define webkit_uri_scheme_request_get_web_view BLINKVISTA_WEBKIT(webkit_uri_scheme_request_get_web_view)
#define webkit_user_content_manager_add_script BLINKVISTA_WEBKIT(webkit_user_content_manager_add_script)
#define webkit_user_content_manager_new BLINKVISTA_WEBKIT(webkit_user_content_manager_new)
#define webkit_user_script_new BLINKVISTA_WEBKIT(webkit_user_script_new)
#define webkit_user_script_unref BLINKVISTA_WEBKIT(webkit_user_script_unref)
#define webkit_web_context_get_default BLINKVISTA_WEBKIT(webkit_web_context_get_default)
#define webkit_web_context_register_uri_scheme BLINKVISTA_WEBKIT(webkit_web_context_register_uri_scheme)
#define webkit_web_view_evaluate_javascript BLINKVISTA_WEBKIT(webkit_web_view_evaluate_javascript)
#define webkit_web_view_evaluate_javascript_finish BLINKVISTA_WEBKIT(webkit_web_view_evaluate_javascript_finish)
#define webkit_web_view_get_settings BLINKVISTA_WEBKIT(webkit_web_view_get_settings)
#define webkit_web_view_get_snapshot BLINKVISTA_WEBKIT(webkit_web_view_get_snapshot)
#define webkit_web_view_get_snapshot_finish BLINKVISTA_WEBKIT(webkit_web_view_get_snapshot_finish)
#define webkit_web_view_get_uri BLINKVISTA_WEBKIT(webkit_web_view_get_uri)
#define webkit_web_view_is_loading BLINKVISTA_WEBKIT(webkit_web_view_is_loading)
#define webkit_web_view_load_uri BLINKVISTA_WEBKIT(webkit_web_view_load_uri)
