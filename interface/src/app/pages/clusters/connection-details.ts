import { Cluster } from './cluster.models';

/** One label and value of the connection card; the date row is drawn apart. */
export interface ConnectionRow {
  label: string;
  value: string;
}

/** How the agent reaches the cluster: the always-present settings, then each optional one that is set. */
export function connectionRows(cluster: Cluster): ConnectionRow[] {
  const optional: [string, string | null][] = [
    ['SASL mechanism', cluster.saslMechanism],
    ['OAuth token endpoint', cluster.oauthTokenEndpoint],
    ['SSL truststore', cluster.sslTruststoreLocation],
    ['SSL keystore', cluster.sslKeystoreLocation],
  ];
  return [
    { label: 'Bootstrap servers', value: cluster.bootstrapServers },
    { label: 'Security protocol', value: cluster.securityProtocol },
    ...optional.filter(([, value]) => value).map(([label, value]) => ({ label, value: value! })),
  ];
}

/** Which credentials the agent holds; it never sends the credentials themselves. */
export function credentialBadges(cluster: Cluster): string[] {
  const badges: [boolean, string][] = [
    [cluster.hasSaslCredentials, 'SASL credentials set'],
    [cluster.hasOauthCredentials, 'OAuth credentials set'],
    [cluster.hasSslKeystore, 'SSL keystore set'],
    [cluster.hasSslTruststorePassword, 'Truststore password set'],
    [cluster.hasSslKeyPassword, 'SSL key password set'],
  ];
  return badges.filter(([set]) => set).map(([, label]) => label);
}
