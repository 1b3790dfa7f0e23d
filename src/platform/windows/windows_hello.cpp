/*
 * Asks Windows for the user's consent through the Windows Runtime, calling its interfaces at the
 * ABI level. Both public functions take the same path: join an apartment, fetch a factory
 * interface, start an asynchronous operation and poll it to its end in resultOf. Failed HRESULTs
 * go through check and leave as std::system_error, with the small RAII types giving back what was
 * acquired up to then. The apartment is declared first in each function, so it is left last, after
 * the interface pointers and strings are released.
 */
#include "platform/windows/windows_hello.h"

#include <windows.h>
#include <asyncinfo.h>
#include <inspectable.h>
#include <roapi.h>
#include <system_error>
#include <winstring.h>

// The Windows SDK's C++/WinRT headers are not available to every toolchain we build with,
// so the few Windows Runtime interfaces needed here are declared at the ABI level.
namespace {

// {AF4F3F91-564C-4DDC-B8B5-973447627C65}: IUserConsentVerifierStatics.
constexpr GUID iidVerifierStatics = {0xAF4F3F91, 0x564C, 0x4DDC, {0xB8, 0xB5, 0x97, 0x34, 0x47, 0x62, 0x7C, 0x65}};
// {39E050C3-4E74-441A-8DC0-B81104DF949C}: IUserConsentVerifierInterop (prompt owned by a window).
constexpr GUID iidVerifierInterop = {0x39E050C3, 0x4E74, 0x441A, {0x8D, 0xC0, 0xB8, 0x11, 0x04, 0xDF, 0x94, 0x9C}};
// {FD596FFD-2318-558F-9DBE-D21DF43764A5}: IAsyncOperation<UserConsentVerificationResult>.
constexpr GUID iidVerificationOperation
    = {0xFD596FFD, 0x2318, 0x558F, {0x9D, 0xBE, 0xD2, 0x1D, 0xF4, 0x37, 0x64, 0xA5}};
// {00000036-0000-0000-C000-000000000046}: IAsyncInfo.
constexpr GUID iidAsyncInfo = {0x00000036, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// IAsyncOperation<T> for a 32-bit enumeration T.
struct AsyncEnumOperation : IInspectable
{
    // Declaration order is the vtable layout: the first slot here follows the six of IInspectable.
    // The two Completed accessors are not called, but without them GetResults would land on the
    // wrong slot.
    virtual HRESULT STDMETHODCALLTYPE put_Completed(void *handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Completed(void **handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetResults(INT32 *results) = 0;
};

struct VerifierStatics : IInspectable
{
    virtual HRESULT STDMETHODCALLTYPE CheckAvailabilityAsync(AsyncEnumOperation **operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE RequestVerificationAsync(HSTRING message, AsyncEnumOperation **operation) = 0;
};

struct VerifierInterop : IInspectable
{
    virtual HRESULT STDMETHODCALLTYPE RequestVerificationForWindowAsync(
        HWND window, HSTRING message, REFIID riid, void **operation)
        = 0;
};

// Throws for failure codes only; success codes other than S_OK, such as S_FALSE, pass.
void check(HRESULT result, const char *what)
{
    if (FAILED(result))
        throw std::system_error(static_cast<int>(result), std::system_category(), what);
}

// Owns one COM reference and releases it on destruction. Copying is deleted because two holders
// would release the same reference twice.
template<typename T> struct ComPtr
{
    T *p = nullptr;
    ComPtr() = default;
    ComPtr(const ComPtr &) = delete;
    ComPtr &operator=(const ComPtr &) = delete;
    ~ComPtr()
    {
        if (p)
            p->Release();
    }
    // For calls that store an already counted reference. It does not release a pointer held
    // before, so use it on an empty ComPtr.
    void **out() { return reinterpret_cast<void **>(&p); }
};

struct HString
{
    HSTRING value = nullptr;
    explicit HString(const std::wstring &text)
    {
        check(WindowsCreateString(text.c_str(), static_cast<UINT32>(text.size()), &value), "WindowsCreateString");
    }
    HString(const HString &) = delete;
    HString &operator=(const HString &) = delete;
    // An empty text gives a null HSTRING, which WindowsDeleteString accepts.
    ~HString() { WindowsDeleteString(value); }
};

// The calling thread joins the multi-threaded apartment for as long as it needs it.
struct RuntimeApartment
{
    bool mustUninitialise;
    RuntimeApartment()
    {
        const HRESULT result = RoInitialize(RO_INIT_MULTITHREADED);
        // RPC_E_CHANGED_MODE: the thread already lives in another apartment, which serves.
        if (FAILED(result) && result != RPC_E_CHANGED_MODE)
            check(result, "RoInitialize");
        // S_FALSE (already initialised) counts as success and needs its own RoUninitialize;
        // RPC_E_CHANGED_MODE added nothing, so undoing it would unbalance the thread's earlier
        // initialisation.
        mustUninitialise = SUCCEEDED(result);
    }
    RuntimeApartment(const RuntimeApartment &) = delete;
    RuntimeApartment &operator=(const RuntimeApartment &) = delete;
    ~RuntimeApartment()
    {
        if (mustUninitialise)
            RoUninitialize();
    }
};

// The iid must be the one of Factory: the pointer is stored through void**, so the compiler cannot
// catch a mismatch.
template<typename Factory> void activationFactory(const GUID &iid, ComPtr<Factory> &factory)
{
    const HString name(L"Windows.Security.Credentials.UI.UserConsentVerifier");
    check(RoGetActivationFactory(name.value, iid, factory.out()), "RoGetActivationFactory");
}

// Waits for the operation (the prompt may stay up for as long as the user takes) and
// gives its enumeration result.
INT32 resultOf(AsyncEnumOperation &operation)
{
    ComPtr<IAsyncInfo> info;
    check(operation.QueryInterface(iidAsyncInfo, info.out()), "IAsyncInfo");
    AsyncStatus status = AsyncStatus::Started;
    for (;;) {
        check(info.p->get_Status(&status), "IAsyncInfo::get_Status");
        if (status != AsyncStatus::Started)
            break;
        Sleep(20);
    }
    // Error and Canceled both end here, and check throws in either case. E_FAIL stands if
    // get_ErrorCode itself fails, and a success code is replaced: Canceled with S_OK is thrown as
    // E_ABORT, so GetResults runs only on a completed operation.
    if (status != AsyncStatus::Completed) {
        HRESULT error = E_FAIL;
        info.p->get_ErrorCode(&error);
        check(FAILED(error) ? error : E_ABORT, "user consent operation");
    }
    INT32 result = -1;
    check(operation.GetResults(&result), "IAsyncOperation::GetResults");
    return result;
}

} // namespace

namespace windows_hello {

Availability availability()
{
    const RuntimeApartment apartment;
    ComPtr<VerifierStatics> statics;
    activationFactory(iidVerifierStatics, statics);
    ComPtr<AsyncEnumOperation> operation;
    check(statics.p->CheckAvailabilityAsync(&operation.p), "CheckAvailabilityAsync");
    // The cast relies on Availability having the same numbers as the Windows enumeration: a result
    // of 2 becomes NotConfiguredForUser.
    return static_cast<Availability>(resultOf(*operation.p));
}

bool verify(void *window, const std::wstring &reason)
{
    const RuntimeApartment apartment;
    ComPtr<VerifierInterop> interop;
    activationFactory(iidVerifierInterop, interop);
    const HString message(reason);
    HWND owner = window ? static_cast<HWND>(window) : GetForegroundWindow();
    ComPtr<AsyncEnumOperation> operation;
    check(interop.p->RequestVerificationForWindowAsync(owner, message.value, iidVerificationOperation, operation.out()),
        "RequestVerificationForWindowAsync");
    // Other outcomes, such as a cancelled prompt, also complete normally but with a nonzero
    // number, so they give false instead of an exception.
    constexpr INT32 verified = 0;
    return resultOf(*operation.p) == verified;
}

} // namespace windows_hello
