-- The wrapper bundle in a real host, played from a region and exported: a
-- headless ardour session on the dummy backend puts "VELMORA (Wrapped)" on a
-- MIDI track, records a short region of notes with breath (controller 2)
-- from the virtual keyboard after a lead-in, and exports the mix as a WAV
-- file.
--
--   ardour7-lua ardour-wrapper-export.lua SESSION-FOLDER REPORT-FILE EXPORT-FOLDER MODE HELPERS
--
-- MODE "installed": the instrument's component is registered; the session
-- waits until a note played live sounds (the instrument loads after the
-- wrapper is made) before it records. "missing": the component folder is
-- empty; the wrapper stays silent, and the host must neither hang nor
-- crash. The report names the exported file and, one line each, the
-- stretches the runner measures:
--   export FILE
--   quiet FROM TO                  (the lead-in)
--   note NUMBER FREQUENCY FROM TO  (a held note and the pitch it must have)
-- in seconds from the session's start. Failed checks are "FAIL" lines.

local sessionFolder, reportPath, exportFolder, mode = arg[1], arg[2], arg[3], arg[4]
local helpers = dofile(arg[5])
local say, check = helpers.reporter(reportPath, true)
local installed = mode == "installed"
local sessionName = "exported"
local rate = 48000
-- The factory sounds speak only while blown.
local breath = 110
local notes = {62, 69}
local timing = {heldMs = 700, gapMs = 250, leadInMs = 500}

local function seconds(sample)
    return string.format("%.3f", sample / rate)
end

-- The note's frequency on the instrument's current program, from the
-- instrument's state inside the wrapper's: the program's transposition and
-- source 1's tuning (source 2's when the sources are synced).
local function expectedFrequencies()
    Session:save_state("")
    local instrument = helpers.wrappedInstrumentState(ARDOUR.LuaAPI.build_filename(sessionFolder, sessionName .. ".ardour"))
    if not instrument or instrument:sub(1, 4) ~= "VLMP" or #instrument < 218 then
        return nil
    end
    local function parameter(index)
        return string.unpack("i1", instrument, 11 + index)
    end
    local synced = parameter(5) ~= 0
    local coarse, fine = parameter(synced and 31 or 0), parameter(synced and 32 or 1)
    local frequencies = {}
    for _, note in ipairs(notes) do
        local semitones = note + parameter(81) + coarse + fine / 100
        frequencies[note] = 440 * 2 ^ ((semitones - 69) / 12)
    end
    return frequencies
end

if not create_session(sessionFolder, sessionName, rate) then
    say("FAIL no session")
    return
end
local track, missing = helpers.newInstrumentTrack("VELMORA (Wrapped)", "Wind")
if not check(track ~= nil, "the wrapper sits on a MIDI track", missing) then
    return
end
local keyboard = helpers.keyboardInto(track)
if not check(keyboard ~= nil, "the virtual keyboard plays into the track") then
    return
end

-- The instrument loads after the wrapper is made, and the wrapper is silent
-- until it has: a note played live tells when it is there.
local function liveNoteSounds()
    return helpers.noteSounds(track, keyboard, notes[1], breath)
end
if installed then
    if not check(helpers.waitFor(liveNoteSounds, 20000), "a live note sounds once the instrument has loaded") then
        return
    end
else
    check(not liveNoteSounds(), "without the component a live note stays silent")
end

local played, notRecorded = helpers.recordRegion(track, keyboard, notes, breath, timing, say)
if not check(played ~= nil, "the region holds the notes played", notRecorded) then
    return
end

-- What the notes must sound at, from the state before the export.
local frequencies = installed and expectedFrequencies()
check(not installed or frequencies ~= nil, "the saved state carries the instrument's")

local exported, notExported = helpers.exportMix(exportFolder, "mix", played[#played].to + rate)
if not check(exported ~= nil, "the host exports the mix", notExported) then
    return
end
say("export", exported)

-- A margin at either end of each stretch for the host's capture latency
-- and the instrument's attack and release.
say("quiet", seconds(0), seconds(played[1].from - rate / 10))
if frequencies then
    for _, note in ipairs(played) do
        say("note", note.note, string.format("%.2f", frequencies[note.note]), seconds(note.from + rate * 0.15),
            seconds(note.to - rate / 20))
    end
end
keyboard, track = nil, nil
collectgarbage()
close_session()
say("done")
