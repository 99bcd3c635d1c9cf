// CGraphicAttributes: the reference-counted base of the attribute objects (line, edge, fill, text),
// the override sets and the colour table. A new object, copies included, starts with count 0;
// whoever changes an object that another holder references copies it first.
#pragma once

#include "graphics/ref_ptr.h"

#include <memory>

class CGraphicAttributes {
public:
    virtual ~CGraphicAttributes() = default;

    int AddRef() { return ++refCount_; }
    // Deletes the object when the count falls from 1 to 0. Releasing an object that nobody
    // references changes nothing.
    int Release()
    {
        if (refCount_ == 0)
            return 0;
        if (--refCount_ == 0) {
            delete this;
            return 0;
        }
        return refCount_;
    }
    bool IsReferenced() const { return refCount_ != 0; }
    int GetRefCount() const { return refCount_; }

protected:
    CGraphicAttributes() = default;
    // The count is never copied.
    CGraphicAttributes(const CGraphicAttributes&) { }
    CGraphicAttributes& operator=(const CGraphicAttributes&) { return *this; }

private:
    int refCount_ = 0;
};

// The current attribute object of a reader that builds primitives from a stream of attribute
// changes. Primitives built so far reference the object, so an edit of an object that a primitive
// holds goes to a fresh copy and those primitives keep their look. The holder keeps a reference of
// its own, so the object cannot die under it when the last primitive lets go.
template <typename T> class CurrentAttributes {
public:
    CurrentAttributes()
        : object_(MakeRef<T>())
    {
    }
    explicit CurrentAttributes(std::unique_ptr<T> object)
        : object_(object.release())
    {
    }

    // The object to hand to a primitive (which takes its own reference).
    T* Get() const { return object_.get(); }
    // The object to change: copied first when anyone else references it.
    T& Edit()
    {
        if (object_->GetRefCount() > 1)
            object_ = MakeRef<T>(*object_);
        return *object_;
    }
    void Replace(std::unique_ptr<T> object) { object_.reset(object.release()); }

private:
    RefPtr<T> object_;
};
