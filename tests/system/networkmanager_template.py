'''NetworkManager mock for tests and the demo: python-dbusmock's NetworkManager template, plus
connection profiles that carry what the app reads (settings, secrets, active connections with
their IPv4 configuration) and activation that behaves like NetworkManager's.

Load it with: python3 -m dbusmock --system --template networkmanager_template.py
  [--parameters '{"profiles": [PROFILE, ...]}']

A PROFILE is a JSON object:
  id, uuid, type            the profile's "connection" settings (type defaults to 802-3-ethernet)
  ssid                      text, or a list of byte values (any bytes, not only UTF-8)
  keyManagement, psk        802-11-wireless-security key-mgmt, and its pre-shared key (a secret)
  timestamp                 connection.timestamp (last use, seconds)
  active                    whether it is active from the start
  address, prefix, gateway  its IPv4 configuration while active (gateway "" for none)
  settingsError, secretsError, activationError
                            a D-Bus error name that GetSettings, GetSecrets or ActivateConnection
                            answer with instead
Each profile has its own device (a Wi-Fi device for a Wi-Fi profile). The mock interface gains
AddProfile(s json) -> o, which adds one more and returns its path.
'''

import json
import uuid

import dbus

import dbusmock
from dbusmock import MOCK_IFACE
from dbusmock.templates import networkmanager as base
# The base template's mock methods (AddWiFiDevice, SetProperty, ...) stay available.
from dbusmock.templates.networkmanager import *  # noqa: F401,F403 pylint: disable=wildcard-import,unused-wildcard-import

BUS_NAME = base.BUS_NAME
MAIN_OBJ = base.MAIN_OBJ
SYSTEM_BUS = True
IS_OBJECT_MANAGER = True

MANAGER_IFACE = base.MANAGER_IFACE
MANAGER_OBJ = base.MANAGER_OBJ
SETTINGS_OBJ = base.SETTINGS_OBJ
SETTINGS_IFACE = base.SETTINGS_IFACE
DEVICE_IFACE = base.DEVICE_IFACE
CSETTINGS_IFACE = base.CSETTINGS_IFACE
ACTIVE_IFACE = base.ACTIVE_CONNECTION_IFACE
IP4_IFACE = 'org.freedesktop.NetworkManager.IP4Config'
WIFI_TYPE = '802-11-wireless'
NO_OBJECT = dbus.ObjectPath('/')


def _error(name, text):
    return dbus.exceptions.DBusException(text, name=name)


def _profile_settings(profile):
    connection = {
        'id': dbus.String(profile['id']),
        'uuid': dbus.String(profile.get('uuid') or str(uuid.uuid4())),
        'type': dbus.String(profile.get('type', '802-3-ethernet')),
        'timestamp': dbus.UInt64(profile.get('timestamp', 0)),
    }
    settings = {'connection': dbus.Dictionary(connection, signature='sv'),
                'ipv4': dbus.Dictionary({'method': 'auto'}, signature='sv')}
    if 'ssid' in profile:
        ssid = profile['ssid']
        ssid_bytes = ssid.encode('utf-8') if isinstance(ssid, str) else bytes(ssid)
        settings[WIFI_TYPE] = dbus.Dictionary({'ssid': dbus.ByteArray(ssid_bytes), 'mode': 'infrastructure'},
                                              signature='sv')
    if 'keyManagement' in profile:
        settings['802-11-wireless-security'] = dbus.Dictionary(
            {'key-mgmt': dbus.String(profile['keyManagement'])}, signature='sv')
    return dbus.Dictionary(settings, signature='sa{sv}')


def _get_settings(self):
    if self.profile.get('settingsError'):
        raise _error(self.profile['settingsError'], 'settings refused')
    return self.settings


def _get_secrets(self, setting_name):
    if self.profile.get('secretsError'):
        raise _error(self.profile['secretsError'], 'secrets refused')
    if setting_name == '802-11-wireless-security' and 'psk' in self.profile:
        return dbus.Dictionary({setting_name: dbus.Dictionary({'psk': dbus.String(self.profile['psk'])},
                                                              signature='sv')}, signature='sa{sv}')
    return dbus.Dictionary({setting_name: dbus.Dictionary({}, signature='sv')}, signature='sa{sv}')


def _set_manager_list(name, values):
    manager = dbusmock.get_object(MANAGER_OBJ)
    manager.Set(MANAGER_IFACE, name, dbus.Array(values, signature='o'))


def _activate(manager, connection_path, _device, _specific):
    connection_path = str(connection_path)
    if connection_path not in manager.profile_devices:
        raise _error('org.freedesktop.NetworkManager.UnknownConnection',
                     f'no connection {connection_path}')
    profile = dbusmock.get_object(connection_path).profile
    if profile.get('activationError'):
        raise _error(profile['activationError'], 'activation refused')
    # Activating an active profile again replaces its active connection, as NetworkManager does.
    previous = manager.active_of.get(connection_path)
    if previous:
        _deactivate(manager, previous)
    return _add_active(manager, connection_path)


def _deactivate(manager, active_path):
    active_path = str(active_path)
    actives = [str(path) for path in manager.Get(MANAGER_IFACE, 'ActiveConnections')]
    if active_path not in actives:
        raise _error('org.freedesktop.NetworkManager.ConnectionNotActive', f'{active_path} is not active')
    active = dbusmock.get_object(active_path)
    connection_path = str(active.Get(ACTIVE_IFACE, 'Connection'))
    device = dbusmock.get_object(manager.profile_devices[connection_path])
    device.Set(DEVICE_IFACE, 'Ip4Config', NO_OBJECT)
    device.Set(DEVICE_IFACE, 'ActiveConnection', NO_OBJECT)
    device.Set(DEVICE_IFACE, 'State', dbus.UInt32(base.DeviceState.DISCONNECTED))
    actives.remove(active_path)
    _set_manager_list('ActiveConnections', actives)
    del manager.active_of[connection_path]
    manager.object_manager_emit_removed(active_path)
    manager.RemoveObject(active_path)


def _add_active(manager, connection_path):
    manager.active_count += 1
    number = manager.active_count
    profile = dbusmock.get_object(connection_path).profile
    device_path = manager.profile_devices[connection_path]
    ip4_path = f'/org/freedesktop/NetworkManager/IP4Config/{number}'
    address_data = []
    if profile.get('address'):
        address_data.append(dbus.Dictionary({'address': dbus.String(profile['address']),
                                             'prefix': dbus.UInt32(profile.get('prefix', 24))}, signature='sv'))
    manager.AddObject(ip4_path, IP4_IFACE,
                      {'AddressData': dbus.Array(address_data, signature='a{sv}'),
                       'Gateway': dbus.String(profile.get('gateway', ''))}, [])
    settings = dbusmock.get_object(connection_path).settings['connection']
    active_path = f'/org/freedesktop/NetworkManager/ActiveConnection/{number}'
    manager.AddObject(active_path, ACTIVE_IFACE,
                      {'Connection': dbus.ObjectPath(connection_path),
                       'Devices': dbus.Array([dbus.ObjectPath(device_path)], signature='o'),
                       'Id': settings['id'], 'Uuid': settings['uuid'], 'Type': settings['type'],
                       'State': dbus.UInt32(base.NMActiveConnectionState.NM_ACTIVE_CONNECTION_STATE_ACTIVATED),
                       'Ip4Config': dbus.ObjectPath(ip4_path),
                       'SpecificObject': NO_OBJECT, 'Default': False, 'Default6': False, 'Vpn': False,
                       'Master': NO_OBJECT}, [])
    manager.object_manager_emit_added(active_path)
    device = dbusmock.get_object(device_path)
    device.Set(DEVICE_IFACE, 'Ip4Config', dbus.ObjectPath(ip4_path))
    device.Set(DEVICE_IFACE, 'ActiveConnection', dbus.ObjectPath(active_path))
    device.Set(DEVICE_IFACE, 'State', dbus.UInt32(base.DeviceState.ACTIVATED))
    actives = [str(path) for path in manager.Get(MANAGER_IFACE, 'ActiveConnections')]
    _set_manager_list('ActiveConnections', actives + [active_path])
    manager.active_of[connection_path] = active_path
    return dbus.ObjectPath(active_path)


@dbus.service.method(MOCK_IFACE, in_signature='s', out_signature='o')
def AddProfile(self, description):
    '''Adds a connection profile (a JSON object, see the module's text) and returns its path.'''
    profile = json.loads(description)
    manager = dbusmock.get_object(MANAGER_OBJ)
    manager.profile_count += 1
    number = manager.profile_count
    connection_path = f'{SETTINGS_OBJ}/{number}'
    self.AddObject(connection_path, CSETTINGS_IFACE,
                   {'Unsaved': False, 'Flags': dbus.UInt32(0), 'Filename': ''},
                   [('GetSettings', '', 'a{sa{sv}}', 'ret = self.profile_get_settings(self)'),
                    ('GetSecrets', 's', 'a{sa{sv}}', 'ret = self.profile_get_secrets(self, args[0])')])
    connection = dbusmock.get_object(connection_path)
    connection.profile = profile
    connection.settings = _profile_settings(profile)
    connection.profile_get_settings = _get_settings
    connection.profile_get_secrets = _get_secrets
    self.object_manager_emit_added(connection_path)

    state = base.DeviceState.DISCONNECTED
    if profile.get('type') == WIFI_TYPE:
        device_path = self.AddWiFiDevice(f'profile{number}', f'wlan{number}', state)
    else:
        device_path = self.AddEthernetDevice(f'profile{number}', f'eth{number}', state)
    dbusmock.get_object(device_path).AddProperty(DEVICE_IFACE, 'Ip4Config', NO_OBJECT)
    manager.profile_devices[connection_path] = device_path

    settings_obj = dbusmock.get_object(SETTINGS_OBJ)
    connections = [str(path) for path in settings_obj.Get(SETTINGS_IFACE, 'Connections')]
    settings_obj.Set(SETTINGS_IFACE, 'Connections', dbus.Array(connections + [connection_path], signature='o'))
    settings_obj.EmitSignal(SETTINGS_IFACE, 'NewConnection', 'o', [connection_path])
    if profile.get('active'):
        _add_active(manager, connection_path)
    return dbus.ObjectPath(connection_path)


def load(mock, parameters):
    base.load(mock, parameters)
    manager = dbusmock.get_object(MANAGER_OBJ)
    manager.profile_count = 0
    manager.active_count = 0
    manager.profile_devices = {}
    manager.active_of = {}
    manager.profiles_activate = _activate
    manager.profiles_deactivate = _deactivate
    manager.AddMethod(MANAGER_IFACE, 'ActivateConnection', 'ooo', 'o',
                      'ret = self.profiles_activate(self, args[0], args[1], args[2])')
    manager.AddMethod(MANAGER_IFACE, 'DeactivateConnection', 'o', '',
                      'self.profiles_deactivate(self, args[0])')
    for profile in parameters.get('profiles', []):
        mock.AddProfile(json.dumps(profile))
