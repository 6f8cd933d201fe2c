"""The stages' pictures: one module per stage, each with an images() like the screen modules'.

The generator finds every module here by itself; a stage's files must also be listed in
manifest.tsv.
"""
