#pragma once

#include <functional>

// Where the kiosk's database work runs. The windows hand every call that
// reaches the server to run(): the kiosk runs it on a thread of its own that
// owns the connection, so the screen stays alive while the server is slow;
// the tests of the rules and the tools run it in place.
class DatabaseRunner
{
public:
    virtual ~DatabaseRunner() = default;
    // Runs `work` and returns once it has finished.
    virtual void run(const std::function<void()>& work) = 0;
};

// Runs the work on the calling thread.
class InPlaceRunner final : public DatabaseRunner
{
public:
    void run(const std::function<void()>& work) override { work(); }
};
