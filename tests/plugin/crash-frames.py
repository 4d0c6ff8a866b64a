# Loaded by gdb on a crashed process (a core, or a program stopped by the
# signal that ends it): prints the stack of the thread that took the signal,
# one frame a line, "#N<TAB>OBJECT<TAB>FUNCTION<TAB>WHERE". OBJECT is the
# file whose mapping holds the frame's address ("?" when none does: a jump
# to a bad address), so frames are told apart by the file their code lives
# in, whether or not it has debug information.
import gdb


def mappings():
    # "info proc mappings" reads the same list from a core and from a live
    # process: start, end, size, offset, then the file (its name may hold
    # spaces).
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


def print_frames(limit=200):
    mapped = mappings()
    frame = gdb.newest_frame()
    number = 0
    interrupted = True
    while frame is not None and number < limit:
        if frame.type() == gdb.SIGTRAMP_FRAME:
            print("#%d\t[kernel]\t<signal handler called>\t" % number)
            interrupted = True
        else:
            # A caller's address is the one after its call, which may be
            # the next function's; the frame a signal interrupted has the
            # very address.
            pc = frame.pc() if interrupted else frame.pc() - 1
            sal = frame.find_sal()
            where = "%s:%d" % (sal.symtab.filename, sal.line) if sal.symtab else ""
            print("#%d\t%s\t%s\t%s" % (number, object_of(pc, mapped), frame.name() or "??", where))
            interrupted = False
        try:
            frame = frame.older()
        except gdb.error:
            break
        number += 1


print_frames()
