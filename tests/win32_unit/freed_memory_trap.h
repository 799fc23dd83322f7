// freed_memory_trap.h - a debug heap for the C++ allocations of this test
// program that faults on freed memory.
//
// While a FreedMemoryTrap is alive, every operator new of the program (the
// library's objects linked into it included) gets pages of its own, and
// operator delete makes those pages inaccessible instead of reusing them:
// a read or write through a dangling pointer then faults at once (GoogleTest
// reports the access violation as a failure) instead of silently corrupting
// the heap. Outside a trap, new and delete are the C runtime's malloc and
// free. Blocks are never reused, so keep a trap to one scenario.
#pragma once

namespace trap {

class FreedMemoryTrap {
public:
    FreedMemoryTrap();
    ~FreedMemoryTrap();
    FreedMemoryTrap(const FreedMemoryTrap &) = delete;
    FreedMemoryTrap &operator=(const FreedMemoryTrap &) = delete;
    // Blocks handed out and freed under traps so far.
    static long Allocated();
    static long Freed();
};

}  // namespace trap
