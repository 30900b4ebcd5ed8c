"""Command-line companion of the Zizer By Ovellio pack: demos on the stand-in casino."""
