// The reference counting and interface lookup every COM object of ours shares: a class
// derives from ComObject<I1, I2, ...> and answers QueryInterface for each Ik, for the
// interfaces Ik extends, and for IUnknown. Objects start with one reference; create them
// with MakeObject, which hands that reference to a ComPtr.
#pragma once

#include "platform/com/com_ptr.h"

#include <atomic>
#include <type_traits>
#include <utility>

namespace orvix::com {

namespace detail {
template <class I> bool HasIid(const IID& iid) {
    if (iid == I::kIid)
        return true;
    if constexpr (requires { typename I::Base; })
        return HasIid<typename I::Base>(iid);
    else
        return false;
}
} // namespace detail

template <class First, class... Rest> class ComObject : public First, public Rest... {
public:
    ComObject() = default;
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(const IID& iid, void** object) override {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (iid == IUnknown::kIid) {
            *object = static_cast<IUnknown*>(static_cast<First*>(this));
        } else if (!(Find<First>(iid, object) || ... || Find<Rest>(iid, object))) {
            if (!QueryExtra(iid, object))
                return E_NOINTERFACE;
            return S_OK; // QueryExtra added its own reference
        }
        AddRef();
        return S_OK;
    }
    std::uint32_t STDMETHODCALLTYPE AddRef() override {
        return refs_.fetch_add(1, std::memory_order_relaxed) + 1;
    }
    std::uint32_t STDMETHODCALLTYPE Release() override {
        std::uint32_t left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    virtual ~ComObject() = default;
    // For interfaces answered by another object; must add a reference when it answers.
    virtual bool QueryExtra(const IID&, void**) { return false; }

private:
    template <class I> bool Find(const IID& iid, void** object) {
        if (!detail::HasIid<I>(iid))
            return false;
        *object = static_cast<I*>(this);
        return true;
    }

    std::atomic<std::uint32_t> refs_{1};
};

// Creates an object and hands its first reference to the result.
template <class T, class... Args> ComPtr<T> MakeObject(Args&&... args) {
    return ComPtr<T>::Adopt(new T(std::forward<Args>(args)...));
}

// Stores an added reference of p, as interface I, into an out-parameter.
template <class I, class T> HRESULT ReturnInterface(const ComPtr<T>& p, I** out) {
    if (!out)
        return E_POINTER;
    *out = p.get();
    if (*out)
        (*out)->AddRef();
    return *out ? S_OK : E_FAIL;
}

} // namespace orvix::com
