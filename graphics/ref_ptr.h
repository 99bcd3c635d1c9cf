// RefPtr: the RAII handle over the library's intrusive reference counts (attribute objects,
// override sets, symbol definitions). It takes a reference on what it is given and gives it back
// when it lets go; the object deletes itself when its count falls to 0.
#pragma once

#include <utility>

template <typename T> class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) { }
    explicit RefPtr(T* object)
        : object_(object)
    {
        Acquire();
    }
    RefPtr(const RefPtr& other)
        : object_(other.object_)
    {
        Acquire();
    }
    RefPtr(RefPtr&& other) noexcept
        : object_(std::exchange(other.object_, nullptr))
    {
    }
    template <typename U>
    RefPtr(const RefPtr<U>& other)
        : object_(other.get())
    {
        Acquire();
    }
    ~RefPtr() { Drop(); }

    RefPtr& operator=(RefPtr other) noexcept
    {
        std::swap(object_, other.object_);
        return *this;
    }

    void reset(T* object = nullptr) { *this = RefPtr(object); }
    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    friend bool operator==(const RefPtr& a, const RefPtr& b) { return a.object_ == b.object_; }

private:
    void Acquire()
    {
        if (object_)
            object_->AddRef();
    }
    void Drop()
    {
        if (object_)
            std::exchange(object_, nullptr)->Release();
    }

    T* object_ = nullptr;
};

// A new reference-counted object held by its first reference.
template <typename T, typename... Args> RefPtr<T> MakeRef(Args&&... args)
{
    return RefPtr<T>(new T(std::forward<Args>(args)...));
}
