"""Renderers of Quoby's Supper's sound library (music, effects, voices)."""
