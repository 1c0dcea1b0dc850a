// Reference counting and aggregation of the base classes' objects.
#include <gtest/gtest.h>

#include "pass_through.h"

namespace qumo::test {
namespace {

// An interface that the filter does not know. Asking for it shows whether a query reached the
// outer object, and Count makes that object's reference count visible.
struct ICounter : IUnknown {
    virtual int STDMETHODCALLTYPE Count() = 0;
};
constexpr IID kCounterId = {0x6B0E3D52, 0x11A4, 0x4C8E, {0x9D, 0x2F, 0x50, 0x77, 0x1A, 0xC4, 0x3E, 0x08}};

// An object that aggregates a filter and answers one interface of its own.
class Outer final : public ICounter {
public:
    Outer() {
        HRESULT hr = S_OK;
        CUnknown* created = PassThrough::CreateInstance(this, &hr);
        inner_ = created;
        // The new filter starts without a reference, so the outer object takes one here. It must
        // be the non-delegating kind: a plain AddRef would count on the outer object itself, which
        // would then never reach 0.
        inner_->NonDelegatingAddRef();
    }
    ~Outer() { inner_->NonDelegatingRelease(); }
    Outer(const Outer&) = delete;
    Outer& operator=(const Outer&) = delete;

    STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
        // IUnknown has to be answered here, so that the pair has one identity whichever interface
        // is asked.
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, kCounterId)) {
            *object = static_cast<ICounter*>(this);
            AddRef();
            return S_OK;
        }
        // The filter's ordinary QueryInterface would come straight back to this method and never
        // end.
        return inner_->NonDelegatingQueryInterface(iid, object);
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    STDMETHODIMP_(ULONG) Release() override {
        // The count is copied because the member is gone once the object has deleted itself.
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    int STDMETHODCALLTYPE Count() override { return static_cast<int>(refs_); }

private:
    ULONG refs_ = 1;
    INonDelegatingUnknown* inner_;
};

TEST(Unknown, ReferencesOfAnObjectAndItsPinsAreOneCount) {
    auto* filter = new PassThrough(nullptr);
    EXPECT_EQ(filter->AddRef(), 1u);
    IBaseFilter* asFilter = nullptr;
    ASSERT_EQ(filter->QueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&asFilter)), S_OK);
    IPin* pin = nullptr;
    ASSERT_EQ(asFilter->FindPin(L"In", &pin), S_OK);
    // One count for the filter, one for its interface, one from FindPin and this one make 4.
    EXPECT_EQ(pin->AddRef(), 4u);  // the pin counts for its filter
    pin->Release();
    pin->Release();
    IUnknown* unknown = nullptr;
    // A failed query sets the pointer to null and adds no reference, so the two releases below
    // still end at 1 and 0.
    EXPECT_EQ(pin->QueryInterface(kCounterId, reinterpret_cast<void**>(&unknown)), E_NOINTERFACE);
    EXPECT_EQ(unknown, nullptr);
    EXPECT_EQ(asFilter->Release(), 1u);
    EXPECT_EQ(filter->Release(), 0u);
    EXPECT_EQ(CBaseObject::ObjectsActive(), 0);
}

TEST(Unknown, AnAggregatedObjectAnswersForItsOuterObject) {
    auto* outer = new Outer;
    IBaseFilter* filter = nullptr;
    ASSERT_EQ(outer->QueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&filter)), S_OK);
    EXPECT_EQ(outer->Count(), 2);  // the inner object's interface counts for the outer one
    ICounter* counter = nullptr;
    // The filter passes the query to its outer object, which is how an interface that it lacks is
    // found through it.
    ASSERT_EQ(filter->QueryInterface(kCounterId, reinterpret_cast<void**>(&counter)), S_OK);
    EXPECT_EQ(counter, outer);
    counter->Release();
    IUnknown* identity = nullptr;
    ASSERT_EQ(filter->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
    EXPECT_EQ(identity, static_cast<IUnknown*>(outer));
    identity->Release();
    filter->Release();
    // All borrowed references are back, but the filter lives on through the one its outer object
    // holds. Releasing the outer object runs its destructor, which gives that one up.
    EXPECT_EQ(CBaseObject::ObjectsActive(), 1);
    outer->Release();
    EXPECT_EQ(CBaseObject::ObjectsActive(), 0);
}

}  // namespace
}  // namespace qumo::test
