#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <stdexcept>

// One fuzz target: a parser of one kind of outside input, fed arbitrary bytes. The same code runs
// in two programs: a libFuzzer program of its own (the fuzz tree, clang with sanitizers), and the
// replay test of the ordinary build, which feeds it every kept input and seed.
namespace fuzz {

struct Target {
    const char* name;
    // Once per process, after the application object exists and before the first input; none for
    // a target that needs nothing set up.
    void (*setUp)();
    // One input. Returns normally when every property held; a broken property ends in fail().
    void (*run)(const QByteArray& input);
};

// What fail() raises in the replay test; a fuzzer program aborts instead, so that libFuzzer keeps
// the input.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

int registerTarget(const Target& target);
const QList<Target>& targets();

[[noreturn]] void fail(const char* file, int line, const QString& what);

// The environment every target runs in: no real home, no secret service, no display.
void isolateEnvironment();

}

// Checks a property that must hold for every input.
#define FUZZ_CHECK(condition, what)                                                                                    \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            ::fuzz::fail(__FILE__, __LINE__, (what));                                                                  \
    } while (false)

#define VELMORA_FUZZ_TARGET(NAME, SET_UP, RUN)                                                                         \
    [[maybe_unused]] static const int velmoraFuzzTarget_##NAME = ::fuzz::registerTarget({ #NAME, SET_UP, RUN });
