"""The game's art and sound, drawn and composed in code."""
