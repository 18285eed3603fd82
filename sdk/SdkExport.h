#pragma once
// Visibility of the host SDK's classes. The plugin module is built with hidden symbols; the SDK's
// classes stay visible so that the host and the module agree on their type identity (the host
// finds the settings window of a plugin with a dynamic_cast across the module boundary).
#if defined(_WIN32)
#define HOSTSDK_CLASS
#define HALVAREN_EXPORT __declspec(dllexport)
#else
#define HOSTSDK_CLASS __attribute__((visibility("default")))
#define HALVAREN_EXPORT __attribute__((visibility("default")))
#endif

// A plugin module exports the special members of the plugin base class, as the host's plugins do.
#if defined(_WIN32) && defined(HALVAREN_PLUGIN_MODULE)
#define HOSTSDK_PLUGIN_BASE __declspec(dllexport)
#else
#define HOSTSDK_PLUGIN_BASE HOSTSDK_CLASS
#endif
