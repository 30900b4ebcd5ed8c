"""The insertion and removal algorithms written out plainly over the
runtime's own text files: the oracle the module's operations are held to,
apart from where it writes (in place here, through a replaced file there)."""

COPIED = {"add_code_after_line": 0, "add_code_after_two_lines": 1, "add_code_after_three_lines": 3}


def insert(operation, file_path, code_to_add, target_line):
    copied = COPIED[operation]
    try:
        with open(file_path, "r") as file:
            lines = file.readlines()
        new_lines = []
        found = False
        for i, line in enumerate(lines):
            new_lines.append(line)
            if not found and target_line in line:
                if copied == 0:
                    if line.endswith("\n"):
                        new_lines[-1] = line.rstrip("\n")
                elif i + 1 < len(lines):
                    new_lines.extend(lines[i + 1 + k] for k in range(copied))
                new_lines.append(code_to_add)
                found = True
        if found:
            with open(file_path, "w") as file:
                file.writelines(new_lines)
        else:
            print(f"Target line '{target_line}' not found in file. Code not added.")
    except Exception as error:
        print(f"An error occurred: {error}")


DELIMITERS = {"delete_blocks_from_html_file": ("<div", "</div>"), "delete_blocks_from_js_file": ("{", "}")}


def delete(operation, file_path, start_markers):
    opening, closing = DELIMITERS[operation]
    with open(file_path, "r") as file:
        lines = file.readlines()
    new_lines = []
    depth = 0
    in_block = False
    for line in lines:
        if any(marker in line for marker in start_markers):
            depth = 0
            in_block = True
        if in_block:
            depth += line.count(opening) - line.count(closing)
            if depth <= 0:
                in_block = False
        else:
            new_lines.append(line)
    with open(file_path, "w") as file:
        file.writelines(new_lines)
