#pragma once
// Makes the next call of one system function from the framework's own code fail, for the tests of how
// files are saved: the framework test program is linked with the linker's --wrap for fsync and close,
// so that calls from the framework library reach the wrappers here, which pass every call on unless a
// fault is armed.

namespace dvtest
{
enum class EFileCall
{
    Fsync,
    Close
};

// While the object lives, the next call of the function fails with the error number (the descriptor of
// a failed close is still released, as the system does). Later calls pass on.
class ScopedFileFault
{
public:
    ScopedFileFault(EFileCall eCall, int nError);
    ~ScopedFileFault();
    ScopedFileFault(const ScopedFileFault&) = delete;
    ScopedFileFault& operator=(const ScopedFileFault&) = delete;

    // Whether the armed fault was met.
    bool Happened() const;

private:
    EFileCall m_eCall;
};
} // namespace dvtest
