#pragma once
// Read leases (fcntl F_SETLEASE) on opened files. While a process holds a read lease, another program
// that opens the file for writing or truncates it is held up by the kernel until the holder lets go (or
// the system's lease break time passes), and the holder is told at once: it can copy what it still needs
// of the file first. The kernel grants read leases only to the file's owner (or a process with
// CAP_LEASE), on a local file system, and only while no one has the file open for writing.
//
// The kernel tells a lease break by a signal; the signal handler only writes the descriptor's number
// into a pipe, so that the program's event loop learns of it through BreakNotifier() and hands the
// descriptors of TakeBrokenLeases() to their owners, outside the signal handler.

#include <vector>

// Asks for a read lease on Handle; 0 when granted, else the errno of the refusal (EAGAIN: someone has
// the file open for writing; EACCES: not the owner; EINVAL: the file system grants none).
int TakeReadLease(int Handle);
// Lets the lease go. A broken lease must be let go so: closing the descriptor leaves the breaking
// program waiting until the system's lease break time has passed.
void ReleaseLease(int Handle);
// The descriptor that becomes readable when a lease breaks (-1 when the pipe could not be made).
int BreakNotifier();
// The descriptors whose leases broke since the last call, each once.
std::vector<int> TakeBrokenLeases();
