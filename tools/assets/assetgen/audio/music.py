"""The seven music tracks, one module each under tracks/."""

from .tracks import film, hero, rpg, soccer, title, town, train


def tracks():
    return {f"{module.__name__.rsplit('.', 1)[-1]}.mp3": module.render
            for module in (title, town, soccer, film, hero, rpg, train)}
