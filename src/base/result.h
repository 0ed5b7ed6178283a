/*
 * Return types that carry the outcome of an operation, with the error text held in the object
 * rather than thrown.
 */
#pragma once
#include <optional>
#include <string>
#include <utility>

namespace tolvane {

// A value or a message ready to show to the user.
template <class T>
class Result {
public:
    static Result ok(T value) { Result r; r.value_.emplace(std::move(value)); return r; }
    static Result fail(std::string message) { Result r; r.error_ = std::move(message); return r; }

    bool has_value() const { return value_.has_value(); }
    explicit operator bool() const { return has_value(); }
    // Call this, or the * and -> operators, only after has_value(): reading an empty optional is
    // undefined behaviour.
    T& value() { return *value_; }
    const T& value() const { return *value_; }
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    const std::string& error() const { return error_; }

private:
    // Its absence is what marks a failure, so a failure with an empty message still counts as one.
    std::optional<T> value_;
    std::string error_;
};

// Success or a message ready to show to the user.
class Status {
public:
    static Status ok() { return Status(); }
    static Status fail(std::string message) { Status s; s.failed_ = true; s.error_ = std::move(message); return s; }
    bool is_ok() const { return !failed_; }
    explicit operator bool() const { return !failed_; }
    const std::string& error() const { return error_; }

private:
    // Kept apart from the text for the same reason; a default Status is a success.
    bool failed_ = false;
    std::string error_;
};

}  // namespace tolvane
