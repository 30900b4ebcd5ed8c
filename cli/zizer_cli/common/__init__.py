"""What the commands share: the options and their types, the settings file, the
statistics, the text of amounts, percents and durations, the progress line, the extras
check and the stand-in host's path. Nothing here registers a command."""
