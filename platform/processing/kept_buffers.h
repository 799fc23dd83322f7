// kept_buffers.h - one spare set of an effect's buffers, kept from one call
// to the next (working_buffers.h says why and who frees them).
//
// A call takes the process's spare set of `Buffers` when it is there, or
// makes a set of its own when another call (on another thread) has it, and
// gives its set back when it ends; a set already given back in the
// meantime is freed. No thread_local: the DLL may be unloaded while
// threads that called it live on.
#pragma once

#include <atomic>

namespace ks {

template <class Buffers>
class KeptBuffers {
public:
    KeptBuffers() : buffers_(Slot().exchange(nullptr)) {
        if (buffers_ == nullptr) buffers_ = new Buffers;
    }
    ~KeptBuffers() { delete Slot().exchange(buffers_); }
    KeptBuffers(const KeptBuffers &) = delete;
    KeptBuffers &operator=(const KeptBuffers &) = delete;

    Buffers &operator*() const { return *buffers_; }
    Buffers *operator->() const { return buffers_; }

    // Frees the spare set; whether one is kept now.
    static void Release() { delete Slot().exchange(nullptr); }
    static bool Held() { return Slot().load() != nullptr; }

private:
    struct Holder {
        std::atomic<Buffers *> slot{nullptr};
        ~Holder() { delete slot.exchange(nullptr); }
    };
    static std::atomic<Buffers *> &Slot() {
        static Holder holder;
        return holder.slot;
    }

    Buffers *buffers_;
};

}  // namespace ks
