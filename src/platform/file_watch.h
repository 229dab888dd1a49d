// A watch on one file, so that a caller asking before every use whether the
// file may have changed needs no system call while it has not.
//
// The kernel reports changes to the file (writes, truncation, attributes,
// its removal) and to the directory entries that lead to it (a file or a
// directory on the way renamed, replaced or removed; a file created under
// the name) through a descriptor that raises SIGIO; the handler only notes
// the signal. Only then is the descriptor read, and only then does the
// answer say "changed". The watch declines, and the caller goes on looking
// at the file itself, where the kernel cannot report every change: a name
// through a symbolic link or with '.' or '..' in it, a file system that may
// be changed from elsewhere (network and FUSE file systems), or no room
// for another watch.
#pragma once

// Watches the named file (Shift-JIS, as file_stamp takes it), replacing any
// watch before. A file that does not exist is watched for its creation.
// False when it cannot be watched; file_watch_changed() then always says
// changed.
bool file_watch(const char* sjis_name);

// Ends the watch.
void file_watch_stop();

// False only when the watched file is sure to be as it was when the watch
// began or this was last answered true. Costs no system call while nothing
// was reported. After a report that may have replaced the file, or a
// directory on its way, the watch is set up again; when that fails, the
// watch ends.
bool file_watch_changed();

// Whether a watch is in place.
bool file_watch_active();

// Whether a watch is in place and nothing was reported since
// file_watch_changed() last looked: it would answer false.
bool file_watch_quiet();
