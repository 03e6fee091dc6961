/* USB serial ports from WMI's Win32_PnPEntity list (Name and PNPDeviceID). */
#include "pnp.h"

#include <charconv>
#include <string_view>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <wbemidl.h>

namespace platform::pnp {

namespace {

// Owns one COM interface pointer and releases it on destruction; operator& hands out the slot for
// calls that fill it, so the slot must be empty then, as it is at each use here.
template <typename T> struct ComPtr {
    T* p = nullptr;
    ~ComPtr() {
        if (p)
            p->Release();
    }
    T** operator&() { return &p; }
    T* operator->() const { return p; }
};

std::string
utf8(const wchar_t* text) {
    if (!text)
        return {};
    // The first call asks for the size including the terminating zero; 0 means failure and 1 an
    // empty text, and both give an empty string.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return {};
    std::string result(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);
    result.pop_back(); // the terminating zero
    return result;
}

std::string
stringProperty(IWbemClassObject* object, const wchar_t* name) {
    VARIANT value;
    VariantInit(&value);
    std::string result;
    // Only a string value is taken; a missing property or a non-string value such as null gives an
    // empty result, and VariantClear frees whatever Get stored.
    if (SUCCEEDED(object->Get(name, 0, &value, nullptr, nullptr)) && value.vt == VT_BSTR)
        result = utf8(value.bstrVal);
    VariantClear(&value);
    return result;
}

// The n of the last "(COM<n>)" in a name, or -1.
int
comNumber(std::string_view name) {
    const size_t at = name.rfind("(COM");
    if (at == std::string_view::npos)
        return -1;
    const char* first = name.data() + at + 4;
    const char* last = name.data() + name.size();
    int number = -1;
    const auto [end, ec] = std::from_chars(first, last, number);
    // The digits must be closed by ')': "USB Serial Device (COM5)" gives 5, while "(COM5 x)" or
    // "(COM)" give -1; end < last guards the read of *end.
    return ec == std::errc() && end < last && *end == ')' ? number : -1;
}

// Four hex digits after key ("VID_") in a device id; false when they are not there.
bool
usbId(std::string_view deviceId, std::string_view key, uint16_t& out) {
    const size_t at = deviceId.find(key);
    // Exactly four hex digits must follow the key: in "USB\VID_1D6B&PID_0008\0001" the key VID_
    // gives 0x1D6B and PID_ gives 0x0008.
    if (at == std::string_view::npos || at + key.size() + 4 > deviceId.size())
        return false;
    unsigned value = 0;
    const char* first = deviceId.data() + at + key.size();
    const auto [end, ec] = std::from_chars(first, first + 4, value, 16);
    if (ec != std::errc() || end != first + 4)
        return false;
    out = static_cast<uint16_t>(value);
    return true;
}

} // namespace

std::vector<Entity>
listUsbSerialPorts() {
    std::vector<Entity> entities;
    // Each calling thread joins the multithreaded apartment; a thread already in another keeps it.
    const HRESULT init = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // S_FALSE (already initialized in this mode) also counts as success and must be balanced; a
    // thread in another apartment fails here and is not uninitialized.
    const bool uninitialize = SUCCEEDED(init);
    {
        // The inner scope releases every interface before CoUninitialize runs.
        ComPtr<IWbemLocator> locator;
        ComPtr<IWbemServices> services;
        ComPtr<IEnumWbemClassObject> results;
        BSTR space = SysAllocString(L"ROOT\\CIMV2");
        BSTR language = SysAllocString(L"WQL");
        BSTR query =
            SysAllocString(L"SELECT Name, PNPDeviceID FROM Win32_PnPEntity WHERE Name LIKE '%(COM%'");
        // The query only narrows by name and the loop below keeps the USB ones; each step runs
        // only if every one before it succeeded.
        if (space && language && query &&
            SUCCEEDED(CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                                       reinterpret_cast<void**>(&locator))) &&
            SUCCEEDED(
                locator->ConnectServer(space, nullptr, nullptr, nullptr, 0, nullptr, nullptr, &services)) &&
            SUCCEEDED(CoSetProxyBlanket(services.p, RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr,
                                        RPC_C_AUTHN_LEVEL_CALL, RPC_C_IMP_LEVEL_IMPERSONATE, nullptr,
                                        EOAC_NONE)) &&
            SUCCEEDED(services->ExecQuery(
                language, query, WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY, nullptr, &results))) {
            for (;;) {
                ComPtr<IWbemClassObject> object;
                ULONG returned = 0;
                // Anything but a returned object, including the end of the list or a failure, ends
                // the loop.
                if (results->Next(WBEM_INFINITE, 1, &object, &returned) != WBEM_S_NO_ERROR || returned == 0)
                    break;
                Entity entity;
                entity.name = stringProperty(object.p, L"Name");
                entity.deviceId = stringProperty(object.p, L"PNPDeviceID");
                entity.portNumber = comNumber(entity.name);
                if (entity.portNumber < 0 || entity.deviceId.rfind("USB\\", 0) != 0 ||
                    !usbId(entity.deviceId, "VID_", entity.vendorId) ||
                    !usbId(entity.deviceId, "PID_", entity.productId))
                    continue;
                // The \\.\COM<n> form also names ports numbered 10 and above.
                entity.node = "\\\\.\\COM" + std::to_string(entity.portNumber);
                entities.push_back(std::move(entity));
            }
        }
        SysFreeString(space);
        SysFreeString(language);
        SysFreeString(query);
    }
    if (uninitialize)
        CoUninitialize();
    return entities;
}

} // namespace platform::pnp
