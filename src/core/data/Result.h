#pragma once

#include <QString>
#include <optional>
#include <utility>
#include <variant>

// What went wrong in a core operation. Callers decide by the kind; the message
// is for the operator's log and carries the server's own text where there is one.
struct Error
{
    enum class Kind
    {
        Failed,         // the server or the data refused: a statement failed, a row is missing or malformed
        ConnectionLost, // the server could not be reached, or the connection dropped; nothing was done
        Busy,           // another kiosk held a lock longer than the bounded wait; nothing was done
        OutcomeUnknown, // the connection dropped during a commit and the outcome could not be checked
        Refused,        // a rule refused the request (a day's numbers used up, ...); nothing was done
        Conflict,       // the server rolled the transaction back for a conflicting one (deadlock, cluster
                        // certification); nothing was done and it may be tried again
        InvalidInput,   // the request or the configuration is malformed; nothing was done
    };

    QString message;
    Kind kind = Kind::Failed;

    // The connection is gone, whether or not the last commit reached the server.
    bool connectionLost() const { return kind == Kind::ConnectionLost || kind == Kind::OutcomeUnknown; }
};

// A value or the error that prevented it. Small stand-in for std::expected,
// which the project's C++ standard does not have yet.
template <typename T> class [[nodiscard]] Result
{
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : m_state(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(m_state); }
    const T& value() const& { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const Error& error() const { return std::get<1>(m_state); }

private:
    std::variant<T, Error> m_state;
};

template <> class [[nodiscard]] Result<void>
{
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)) {}

    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return *m_error; }

private:
    std::optional<Error> m_error;
};
