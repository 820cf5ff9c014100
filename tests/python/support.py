"""Stand-in integers shared by the Python tests."""


class Index:
    """An object that converts to an int only through __index__."""

    def __init__(self, value):
        self.value = value

    def __index__(self):
        return self.value


class IntOnly:
    """An object that converts to an int only through __int__."""

    def __init__(self, value):
        self.value = value

    def __int__(self):
        return self.value
