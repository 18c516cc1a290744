#!/usr/bin/env python3
"""Turns the preset voice catalogues under src/model-specs/data/ into plain C++
arrays, one source file per table. Run it after editing a data file:

    python3 scripts/gen-preset-tables.py

Voice tables (<model>_preset_voices.tsv) and folder trees
(<model>_preset_folders.tsv) become PresetVoiceData_<Model>.cpp; the Corvik5's
preset element rows (corvik5_preset_elements.tsv) become
PresetElementData_Corvik5.cpp. Each data file's header describes its columns.
The script checks what the catalogue code relies on (ascending unique
addresses, every placed voice in exactly one folder whose path leads to its
file, folders built after the folders they hold, element rows that form a
search tree) and stops with the file and line of the first fault.

Nothing is placed in a category folder on a guess. Where the folder tree gives
the bank groups of its category folders (the Arvena), the script works out
which placements follow with certainty from them (the LSB values and counts of
each folder, voices that share one file lying together under "Legacy", and
the placements the data file states) and fails unless the data file places
exactly those voices, each with its fact named, and leaves every other one
unplaced.

Every generated record carries the set of its fields that are stand-ins
(kPresetStandIn... in PresetCatalogData.h), so that a screen can mark them.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SRC = os.path.join(ROOT, "src", "model-specs")
DATA = os.path.join(SRC, "data")

NAME_CHARS = re.compile(r"^[A-Za-z0-9 !&'+\-_]+$")
PITCHES = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]
WILDCARD = "*"
UNKNOWN_ORDER = "?"
RESTS = (WILDCARD, UNKNOWN_ORDER)
SEARCH_FIELDS = ["bankCount", "noteLimitHi", "noteLimitLo", "velocityLimitHi", "velocityLimitLo",
                 "oscillatorBankEnable", "triggerBankEnable", "panBankEnable", "lfoBankEnable",
                 "pitchBankEnable", "amplitudeBankEnable", "filterBankEnable", "eqBankEnable"]
WAVEFORM_COUNT = 4044

# Stand-in flags of a record; the same values as kPresetStandIn... in
# PresetCatalogData.h.
STANDIN_FOLDER = 1     # its category folder is not known: listed in no folder
STANDIN_NAME = 2       # its name is not known: labelled from its address
STANDIN_ELEMENTS = 4   # its element labels are not known in full (key ranges, drum sounds)
STANDIN_KIT_KEYS = 8   # which keys the kit holds is not known in full
STANDIN_ORDER = 16     # its place in its folder's order is not known


def fail(where, message):
    sys.exit("%s: %s" % (where, message))


def note_name(note):
    return "%s%d" % (PITCHES[note % 12], note // 12 - 2)


def rows(name):
    out = []
    with open(os.path.join(DATA, name), encoding="ascii") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            out.append(("%s:%d" % (name, number), line.split("\t")))
    return out


def address(where, text):
    parts = text.split("/")
    if len(parts) != 3 or not all(p.isdigit() and int(p) < 128 for p in parts):
        fail(where, "bad voice address %r" % text)
    return tuple(int(p) for p in parts)


def stand_in_name(key):
    return "VCE_%03d_%03d_%03d" % key


def note_list(where, layout):
    """Keys and sound names of a kit: "N", "A-B" or "N=SOUND" items."""
    out = []
    for item in layout.split("|"):
        sound = ""
        if "=" in item:
            item, sound = item.split("=", 1)
        if re.match(r"^\d+-\d+$", item):
            a, b = (int(x) for x in item.split("-"))
            if sound or a > b:
                fail(where, "bad key run %r" % item)
            out += [(n, "") for n in range(a, b + 1)]
        elif item.isdigit():
            out.append((int(item), sound))
        else:
            fail(where, "bad key %r" % item)
    notes = [n for n, _ in out]
    if len(set(notes)) != len(notes) or not all(0 <= n < 128 for n in notes):
        fail(where, "kit keys must be distinct MIDI notes")
    return out


def element_labels(where, layout, kit):
    if kit:
        if not layout.startswith("K"):
            fail(where, "a drum kit's elements begin with K")
        body = layout[1:].lstrip("~")
        return ["[%s] %s" % (note_name(n), sound) for n, sound in note_list(where, body)]
    if layout.startswith("K"):
        fail(where, "a normal voice has key ranges, not kit keys")
    if layout.startswith("?"):
        count = int(layout[1:] or "1")
        if not 1 <= count <= 8:
            fail(where, "a normal voice has 1 to 8 elements")
        ranges = [(0, 127)] * count
    else:
        ranges = []
        for item in layout.split(";"):
            m = re.match(r"^(\d+)-(\d+)$", item)
            if not m or int(m.group(1)) > int(m.group(2)) or int(m.group(2)) > 127:
                fail(where, "bad key range %r" % item)
            ranges.append((int(m.group(1)), int(m.group(2))))
        if not 1 <= len(ranges) <= 8:
            fail(where, "a normal voice has 1 to 8 elements")
    return ["Element #%03d[%s:%s]" % (i + 1, note_name(lo), note_name(hi)) for i, (lo, hi) in enumerate(ranges)]


def read_voices(name, kit_banks):
    voices = []
    by_key = {}
    entries = rows(name)
    for where, fields in entries:
        if len(fields) not in (6, 7):
            fail(where, "expected six TAB-separated fields and an optional fact")
        key = address(where, "/".join(fields[:3]))
        if voices and key <= voices[-1]["key"]:
            fail(where, "voices must be in ascending order of address")
        placed = not fields[4].startswith("~")
        voices.append({"where": where, "key": key, "name": fields[3], "folder": fields[4].lstrip("~"),
                       "placed": placed, "elements": fields[5], "fact": fields[6] if len(fields) == 7 else "",
                       "standins": 0 if placed else STANDIN_FOLDER})
        if not placed and voices[-1]["fact"]:
            fail(where, "an unplaced voice names no fact")
        by_key[key] = voices[-1]
    for v in voices:
        where, name_field = v["where"], v["name"]
        if name_field == "?":
            v["name"] = stand_in_name(v["key"])
            v["standins"] |= STANDIN_NAME
        elif name_field.startswith("="):
            other = address(where, name_field[1:])
            if other not in by_key or by_key[other]["key"] >= v["key"]:
                fail(where, "a shared name refers to an earlier voice")
            if by_key[other]["folder"] != v["folder"] or by_key[other]["placed"] != v["placed"]:
                fail(where, "two voices of one file lie in one folder")
            v["name"] = stand_in_name(other)
            v["standins"] |= STANDIN_NAME
            v["shares"] = other
        elif not NAME_CHARS.match(name_field) or not 3 <= len(name_field) <= 19:
            fail(where, "bad voice name %r" % name_field)
        kit = v["key"][0] in kit_banks
        top = v["folder"].split("/")[0]
        if top != ("DRUM_KIT" if kit else "EKB_LEGACY"):
            fail(where, "a voice of bank %d lies in the wrong type folder" % v["key"][0])
        v["path"] = v["folder"] + "/" + v["name"] + ".uvf"
        v["labels"] = element_labels(where, v["elements"], kit)
        if v["elements"].startswith("K~"):
            v["standins"] |= STANDIN_KIT_KEYS | STANDIN_ELEMENTS
        elif v["elements"].startswith("?") or (kit and any(l.endswith("] ") for l in v["labels"])):
            # A kit key without a sound name: the sound is not known.
            v["standins"] |= STANDIN_ELEMENTS
    return voices, by_key


def parse_bank_groups(where, text):
    """"MSB 0: LSB 121, 123-124 (3); MSB 104: LSB 0-3 (7)" -> {msb: (lsbs, count)}."""
    out = {}
    for group in text.split(";"):
        m = re.match(r"^\s*MSB (\d+): LSB ([\d, -]+) \((\d+)\)\s*$", group)
        if not m or int(m.group(1)) in out:
            fail(where, "bad bank group %r" % group)
        lsbs = set()
        for item in m.group(2).split(","):
            first, _, last = item.strip().partition("-")
            lsbs.update(range(int(first), int(last or first) + 1))
        out[int(m.group(1))] = (lsbs, int(m.group(3)))
    return out


def read_folders(name, voices, by_key):
    folders = []
    index = {}
    members = {}
    for v in voices:
        if v["placed"]:
            members.setdefault(v["folder"], []).append(v)
    listed = set()
    for where, fields in rows(name):
        if len(fields) not in (3, 4) or fields[0] not in ("D", "F") or (len(fields) == 4 and fields[0] != "F"):
            fail(where, "expected kind, folder, content and for a category folder its banks")
        kind, path, content = fields[:3]
        if path in index:
            fail(where, "folder %r appears twice" % path)
        folder = {"path": path, "name": path.rsplit("/", 1)[-1], "children": [], "voices": [], "kind": kind,
                  "where": where, "category": len(fields) == 4,
                  "banks": parse_bank_groups(where, fields[3]) if len(fields) == 4 and fields[3] != "-" else None}
        if kind == "D":
            names = content.split("|")
            if len(set(names)) != len(names):
                fail(where, "sub-folder names repeat")
            for child in names:
                child_path = (path + "/" if path else "") + child
                if child_path not in index:
                    fail(where, "sub-folder %r must come before its parent" % child_path)
                folder["children"].append(index[child_path])
        else:
            mine = members.get(path, [])
            given = []
            for item in content.split("|") if content else []:
                if item in RESTS:
                    given.append(item)
                    continue
                key = address(where, item)
                if key not in by_key or by_key[key]["folder"] != path or not by_key[key]["placed"]:
                    fail(where, "voice %s is not one of this folder's" % item)
                given.append(key)
            rests = [g for g in given if g in RESTS]
            if len(rests) > 1 or len(set(given)) != len(given):
                fail(where, "a voice or the rest is listed twice")
            named = set(k for k in given if k not in RESTS)
            rest = sorted((v["key"] for v in mine if v["key"] not in named),
                          key=lambda k: (k[0], k[2], k[1]))
            if rest and not rests:
                fail(where, "the order leaves out voices of the folder")
            order = []
            for item in given:
                # A folder of one voice has no order to get wrong.
                if item == UNKNOWN_ORDER and len(mine) > 1:
                    for k in rest:
                        by_key[k]["standins"] |= STANDIN_ORDER
                order += rest if item in RESTS else [item]
            folder["voices"] = [voices.index(by_key[k]) for k in order]
            listed.update(order)
            if folder["category"]:
                for v in mine:
                    if not v["fact"]:
                        fail(v["where"], "a voice placed in a category folder names the fact that places it")
            if folder["banks"] is not None:
                for v in mine:
                    msb, lsb, _ = v["key"]
                    if msb not in folder["banks"] or lsb not in folder["banks"][msb][0]:
                        fail(v["where"], "folder %s holds no voice of this bank" % path)
                for msb, (_, count) in folder["banks"].items():
                    if sum(1 for v in mine if v["key"][0] == msb) > count:
                        fail(where, "more voices of MSB %d than the folder holds" % msb)
        index[path] = len(folders)
        folders.append(folder)
    for v in voices:
        if v["placed"] and v["key"] not in listed:
            fail(v["where"], "voice lies in no folder of the tree")
        if not v["placed"] and (v["folder"] not in index or folders[index[v["folder"]]]["kind"] != "D"):
            fail(v["where"], "an unplaced voice keeps the known part of its path: a folder of folders")
    parents = {}
    for i, f in enumerate(folders):
        for c in f["children"]:
            if c in parents:
                fail(name, "folder %r has two parents" % folders[c]["path"])
            parents[c] = i
    for root in ("EKB_LEGACY", "DRUM_KIT"):
        if root not in index:
            fail(name, "the tree has no folder %r" % root)
    return folders, index


def certain_placements(voices, folders, stated, pairs, legacy):
    """Category folders that follow with certainty for each voice of the
    category banks, from the folders' bank groups alone: each folder holds
    exactly its count of each MSB, only its LSB values, and each of them at
    least once; two voices of one file lie together in a folder under
    `legacy`; `stated` placements hold. Answers {key: set of possible folders}.

    Every step only removes a folder that no complete placement can give the
    voice, so a voice left with one folder lies there in every placement that
    meets the facts."""
    leaves = [f for f in folders if f["banks"] is not None]
    keys = [v["key"] for v in voices
            if any(v["key"][0] in f["banks"] and v["key"][1] in f["banks"][v["key"][0]][0] for f in leaves)
            and (v["folder"] in ("EKB_LEGACY", legacy) or any(v["folder"] == f["path"] for f in leaves))]
    candidates = {k: {f["path"] for f in leaves if k[0] in f["banks"] and k[1] in f["banks"][k[0]][0]}
                  for k in keys}
    counts = {(f["path"], msb): n for f in leaves for msb, (_, n) in f["banks"].items()}
    for key, path in stated.items():
        candidates[key] &= {path}
    for a, b in pairs:
        both = {p for p in candidates[a] & candidates[b] if p.startswith(legacy + "/")}
        candidates[a], candidates[b] = set(both), set(both)

    def assignment(msb):
        """One placement of the voices of `msb` that fills every folder to its
        count (augmenting paths), or None."""
        at = {}
        load = {p: 0 for (p, m) in counts if m == msb}
        held = {p: [] for p in load}

        def augment(key, seen):
            for p in sorted(candidates[key]):
                if p in seen:
                    continue
                seen.add(p)
                if load[p] < counts[(p, msb)]:
                    at[key] = p
                    load[p] += 1
                    held[p].append(key)
                    return True
                for other in list(held[p]):
                    if augment(other, seen):
                        held[p].remove(other)
                        held[p].append(key)
                        at[key] = p
                        return True
            return False

        for key in (k for k in keys if k[0] == msb):
            if not augment(key, set()):
                return None
        if any(load[p] != counts[(p, msb)] for p in load):
            return None
        return at

    changed = True
    while changed:
        changed = False
        for msb in sorted(set(m for (_, m) in counts)):
            at = assignment(msb)
            if at is None:
                fail("preset folders", "the bank groups of MSB %d cannot be met" % msb)
            # A voice can move from its folder A to B only if some chain of
            # other voices frees a place in B and fills A again.
            moves = {}
            for key, p in at.items():
                moves.setdefault(p, set()).update(candidates[key] - {p})

            def reaches(start):
                seen, todo = {start}, [start]
                while todo:
                    for nxt in moves.get(todo.pop(), ()):
                        if nxt not in seen:
                            seen.add(nxt)
                            todo.append(nxt)
                return seen

            reach = {p: reaches(p) for p in set(at.values())}
            for key, p in at.items():
                keep = {q for q in candidates[key] if q == p or p in reach.get(q, {q})}
                if keep != candidates[key]:
                    candidates[key], changed = keep, True
        for f in leaves:
            for msb, (lsbs, _) in f["banks"].items():
                for lsb in lsbs:
                    able = [k for k in keys if k[:2] == (msb, lsb) and f["path"] in candidates[k]]
                    if not able:
                        fail(f["where"], "no voice of MSB %d LSB %d can lie here" % (msb, lsb))
                    if len(able) == 1 and candidates[able[0]] != {f["path"]}:
                        candidates[able[0]], changed = {f["path"]}, True
        for a, b in pairs:
            both = candidates[a] & candidates[b]
            if both != candidates[a] or both != candidates[b]:
                candidates[a], candidates[b], changed = set(both), set(both), True
    return candidates


def check_placements(voices, by_key, folders, legacy="EKB_LEGACY/Legacy"):
    """The data file places a voice of the category banks exactly where the
    facts place it with certainty, keeps "Legacy" in the path where only that
    is certain, and leaves every other one unplaced."""
    stated = {v["key"]: v["folder"] for v in voices if v["placed"] and v["fact"].startswith("given:")}
    pairs = [(v["shares"], v["key"]) for v in voices if "shares" in v]
    candidates = certain_placements(voices, folders, stated, pairs, legacy)
    for key, possible in candidates.items():
        v = by_key[key]
        if len(possible) == 1:
            (path, ) = possible
            if not v["placed"] or v["folder"] != path or not v["fact"]:
                fail(v["where"], "the facts place this voice in %s: place it there and name the fact" % path)
            continue
        if v["placed"]:
            fail(v["where"], "no fact places this voice in one folder: leave it unplaced")
        known = legacy if all(p.startswith(legacy + "/") for p in possible) else "EKB_LEGACY"
        if v["folder"] != known:
            fail(v["where"], "the known part of this voice's path is %s" % known)


def standin_text(flags):
    names = [(STANDIN_FOLDER, "SF"), (STANDIN_NAME, "SN"), (STANDIN_ELEMENTS, "SE"), (STANDIN_KIT_KEYS, "SK"),
             (STANDIN_ORDER, "SO")]
    return "|".join(n for bit, n in names if flags & bit) or "0"


def quoted(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def write(unit, sources, body):
    text = ("// Generated by scripts/gen-preset-tables.py from %s.\n"
            "// Do not edit: change the data files and run the script again.\n\n"
            '#include "model-specs/PresetCatalogData.h"\n\n'
            "namespace Instrument {\nnamespace ModelSpec {\nnamespace data {\n\n"
            "%s\n} // namespace data\n} // namespace ModelSpec\n} // namespace Instrument\n"
            % (", ".join(sources), body))
    path = os.path.join(SRC, unit)
    old = open(path, encoding="ascii").read() if os.path.exists(path) else None
    if old != text:
        with open(path, "w", encoding="ascii") as f:
            f.write(text)
        print("wrote", os.path.relpath(path, ROOT))


def generate_catalogue(model, kit_banks):
    lower = model.lower()
    voice_file = "%s_preset_voices.tsv" % lower
    folder_file = "%s_preset_folders.tsv" % lower
    voices, by_key = read_voices(voice_file, kit_banks)
    folders, index = read_folders(folder_file, voices, by_key)
    if any(f["banks"] is not None for f in folders):
        check_placements(voices, by_key, folders)
    prefix = "%sPreset" % lower
    out = ["// Stand-in flags of the records (see PresetCatalogData.h).",
           "constexpr std::uint8_t SF = kPresetStandInFolder, SN = kPresetStandInName, SE = kPresetStandInElements,",
           "                       SK = kPresetStandInKitKeys, SO = kPresetStandInOrder;\n"]
    labels = []
    out.append("const char *const %sLabels[] = {" % prefix)
    for v in voices:
        v["first"] = len(labels)
        labels += v["labels"]
        out.append("    " + ", ".join(quoted(label) for label in v["labels"]) + ",")
    out.append("};\n")
    out.append("const PresetVoiceRow %sVoices[] = {" % prefix)
    for v in voices:
        msb, lsb, program = v["key"]
        out.append("    {0x%02X%02X%02Xu, %s, %s, %d, %d, %s}," % (
            msb, lsb, program, quoted(v["name"]), quoted(v["path"]), v["first"], len(v["labels"]),
            standin_text(v["standins"])))
    out.append("};\n")
    children = []
    members = []
    out.append("const PresetFolderRow %sFolders[] = {" % prefix)
    for f in folders:
        out.append("    {%s, %d, %d, %d, %d}," % (quoted(f["name"]), len(children), len(f["children"]),
                                               len(members), len(f["voices"])))
        children += f["children"]
        members += f["voices"]
    out.append("};\n")
    for array, values in (("FolderChildren", children), ("FolderVoices", members)):
        out.append("const std::uint16_t %s%s[] = {" % (prefix, array))
        for i in range(0, len(values), 16):
            out.append("    " + ", ".join(str(x) for x in values[i:i + 16]) + ",")
        out.append("};\n")
    out.append("const PresetCatalogueData %sCatalogue = {\n"
               "    %sVoices, %d, %sLabels, %d,\n"
               "    %sFolders, %d, %sFolderChildren, %sFolderVoices,\n"
               "    %d, %d,\n};" % (lower, prefix, len(voices), prefix, len(labels), prefix, len(folders),
                                    prefix, prefix, index["EKB_LEGACY"], index["DRUM_KIT"]))
    write("PresetVoiceData_%s.cpp" % model, [voice_file, folder_file], "\n".join(out) + "\n")


def search_tree_check(where, group, field):
    """The rows of one waveform must form a search tree: at each field either
    every remaining row tests it or none does, and no two rows are alike."""
    if field == len(SEARCH_FIELDS):
        if len(group) > 1:
            fail(where, "two element rows of one waveform cannot be told apart")
        return
    tested = [r for r in group if r["fields"][field] is not None]
    if tested and len(tested) != len(group):
        fail(where, "field %s is tested by some rows of a branch and not by others" % SEARCH_FIELDS[field])
    if not tested:
        search_tree_check(where, group, field + 1)
        return
    for value in sorted(set(r["fields"][field] for r in group)):
        search_tree_check(where, [r for r in group if r["fields"][field] == value], field + 1)


def generate_element_search(catalogue_voices):
    data_file = "corvik5_preset_elements.tsv"
    elements = []
    for where, fields in rows(data_file):
        if len(fields) != 3 + len(SEARCH_FIELDS):
            fail(where, "expected waveform, %d fields, voice and element" % len(SEARCH_FIELDS))
        waveform = int(fields[0])
        if not 0 <= waveform < WAVEFORM_COUNT:
            fail(where, "waveform number out of range")
        values = [None if x == WILDCARD else int(x) for x in fields[1:1 + len(SEARCH_FIELDS)]]
        key = address(where, fields[-2])
        element = int(fields[-1])
        if key not in catalogue_voices or not 0 <= element < len(catalogue_voices[key]["labels"]):
            fail(where, "the answer names no element of a preset voice")
        if elements and (waveform, ) < (elements[-1]["waveform"], ):
            fail(where, "rows must be in ascending order of waveform number")
        elements.append({"where": where, "waveform": waveform, "fields": values, "key": key, "element": element})
    answers = [(e["key"], e["element"]) for e in elements]
    if len(set(answers)) != len(answers):
        fail(data_file, "an element is named twice")
    for waveform in sorted(set(e["waveform"] for e in elements)):
        group = [e for e in elements if e["waveform"] == waveform]
        search_tree_check(group[0]["where"], group, 0)
    out = ["// NT: the element's path does not test the field.",
           "constexpr std::int32_t NT = kPresetElementUntested;\n",
           "const PresetElementRow corvik5PresetElements[] = {"]
    for e in elements:
        tests = ", ".join("NT" if v is None else str(v) for v in e["fields"])
        out.append("    {%d, {%s}, %d, %d, %d, %d}," % ((e["waveform"], tests) + e["key"] + (e["element"],)))
    out.append("};\n")
    out.append("const std::size_t corvik5PresetElementCount = %d;\n" % len(elements))
    first = []
    position = 0
    for waveform in range(WAVEFORM_COUNT + 1):
        while position < len(elements) and elements[position]["waveform"] < waveform:
            position += 1
        first.append(position)
    out.append("// Row of the first element of each waveform number; one more for the end.")
    out.append("const std::uint16_t corvik5PresetElementFirst[%d] = {" % (WAVEFORM_COUNT + 1))
    for i in range(0, len(first), 24):
        out.append("    " + ", ".join(str(x) for x in first[i:i + 24]) + ",")
    out.append("};")
    write("PresetElementData_Corvik5.cpp", [data_file], "\n".join(out) + "\n")


def main():
    generate_catalogue("Arvena", kit_banks={126, 127})
    if os.path.exists(os.path.join(DATA, "corvik5_preset_voices.tsv")):
        generate_catalogue("Corvik5", kit_banks={120, 126, 127})
        voices, by_key = read_voices("corvik5_preset_voices.tsv", {120, 126, 127})
        if os.path.exists(os.path.join(DATA, "corvik5_preset_elements.tsv")):
            generate_element_search(by_key)


if __name__ == "__main__":
    main()
