#pragma once
// The base of every object reachable by name, and the intrusive reference that
// shares it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

namespace runtime {

class ClassInfo;

// How a Dynamic classifies an object it holds.
enum class ObjectKind : std::uint8_t { Object, Array, Map, Function };

class Object {
public:
    Object() = default;
    // Copies start with their own count: the count belongs to the allocation.
    Object(const Object&) noexcept {}
    Object& operator=(const Object&) noexcept { return *this; }
    virtual ~Object() = default;

    // The registered class of this object; classes without an entry of their own
    // answer the base entry "Object".
    virtual const ClassInfo& classInfo() const;
    virtual ObjectKind kind() const noexcept { return ObjectKind::Object; }
    // Text form, used by Dynamic::toString and trace lines.
    virtual std::string toString() const;

    // An object starts owned by its creator (make<T> adopts that count), so a
    // constructor may hand out Ref(this) without the object being freed under it.
    void retain() const noexcept { ++refs_; }
    void release() const noexcept {
        if (--refs_ == 0) delete this;
    }
    std::int32_t refCount() const noexcept { return refs_; }

    static const ClassInfo& staticClass();

    // Objects come from the object pool (see ObjectPool.h).
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

private:
    mutable std::int32_t refs_ = 1;
};

// Intrusive counted reference. Objects are created with make<T>(...).
template <class T>
class Ref {
public:
    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {}
    Ref(T* p) noexcept : p_(p) {
        if (p_) p_->retain();
    }
    Ref(const Ref& o) noexcept : Ref(o.p_) {}
    Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) noexcept : Ref(o.get()) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(Ref<U>&& o) noexcept : p_(o.detach()) {}
    ~Ref() {
        if (p_) p_->release();
    }

    Ref& operator=(Ref o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }

    T* get() const noexcept { return p_; }
    T* operator->() const noexcept { return p_; }
    T& operator*() const noexcept { return *p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    void reset() noexcept { Ref().swap(*this); }
    void swap(Ref& o) noexcept { std::swap(p_, o.p_); }
    // Takes over the creator's count of a newly allocated object.
    static Ref adopt(T* p) noexcept {
        Ref r;
        r.p_ = p;
        return r;
    }
    // Gives up ownership without releasing.
    T* detach() noexcept { return std::exchange(p_, nullptr); }

    template <class U>
    bool operator==(const Ref<U>& o) const noexcept {
        return static_cast<const void*>(p_) == static_cast<const void*>(o.get());
    }
    bool operator==(std::nullptr_t) const noexcept { return p_ == nullptr; }

private:
    T* p_ = nullptr;
};

template <class T, class... A>
Ref<T> make(A&&... args) {
    return Ref<T>::adopt(new T(std::forward<A>(args)...));
}

// Checked down-cast: null when the object is not a T.
template <class T, class U>
Ref<T> cast(const Ref<U>& r) noexcept {
    return Ref<T>(dynamic_cast<T*>(r.get()));
}

}  // namespace runtime
