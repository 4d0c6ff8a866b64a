# Loaded by gdb on a crashed process's core, with shared objects' symbols
# left unread (set auto-solib-add off): prints the stack of the thread that
# took the signal, one frame a line, "#N<TAB>OBJECT<TAB>FUNCTION<TAB>WHERE".
# OBJECT is the file whose mapping holds the frame's address ("?" when none
# does: a jump to a bad address), so frames are told apart by the file their
# code lives in, whether or not it has debug information.
#
# A host loads a couple of hundred shared objects; reading all their symbols
# takes gdb several seconds, so only those of the objects on the stack are
# read: the stack is walked again after each round of reading until every
# object on it has been read (unwinding through a frame needs its object's
# call frame information).
import re

import gdb


def mappings():
    # "info proc mappings" on a core: start, end, size, offset, then the
    # file (its name may hold spaces).
    found = []
    for line in gdb.execute("info proc mappings", to_string=True).splitlines():
        fields = line.split(None, 4)
        if len(fields) == 5 and fields[0].startswith("0x") and fields[4].startswith("/"):
            found.append((int(fields[0], 16), int(fields[1], 16), fields[4]))
    return found


def object_of(pc, mapped):
    name = gdb.solib_name(pc)
    if name:
        return name
    for start, end, path in mapped:
        if start <= pc < end:
            return path
    return "?"


def frames(limit=200):
    """(number, frame or None for a signal frame, address) from the newest."""
    frame = gdb.newest_frame()
    number = 0
    interrupted = True
    while frame is not None and number < limit:
        if frame.type() == gdb.SIGTRAMP_FRAME:
            yield number, None, 0
            interrupted = True
        else:
            # A caller's address is the one after its call, which may be the
            # next function's; the frame a signal interrupted has the very
            # address.
            pc = frame.pc()
            yield number, frame, pc if interrupted or pc == 0 else pc - 1
            interrupted = False
        try:
            frame = frame.older()
        except gdb.error:
            break
        number += 1


def read_objects_on_stack():
    read = set()
    for _ in range(50):
        unread = {gdb.solib_name(pc) for _, frame, pc in frames() if frame is not None} - read - {None}
        if not unread:
            return
        for name in unread:
            # sharedlibrary takes a regular expression: every character but
            # letters and digits as "any".
            gdb.execute("sharedlibrary " + re.sub(r"[^A-Za-z0-9/]", ".", name), to_string=True)
        read |= unread
        gdb.invalidate_cached_frames()


def print_frames():
    read_objects_on_stack()
    mapped = mappings()
    for number, frame, pc in frames():
        if frame is None:
            print("#%d\t[kernel]\t<signal handler called>\t" % number)
            continue
        sal = frame.find_sal()
        where = "%s:%d" % (sal.symtab.filename, sal.line) if sal.symtab else ""
        print("#%d\t%s\t%s\t%s" % (number, object_of(pc, mapped), frame.name() or "??", where))


print_frames()
